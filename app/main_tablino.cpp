// TABLINO, main edition: PROCIV form and RALLY sheet with the federation heading.
#include "windows/runedition.h"

int main(int argc, char* argv[]) {
    return tablino::runEdition(tablino::Edition::Main, argc, argv);
}
