// TABLINO, main edition: PROCIV form and RALLY sheet with the federation heading.
#include "ui/runedition.h"

int main(int argc, char* argv[]) {
    return runEdition(Edition::Main, argc, argv);
}
