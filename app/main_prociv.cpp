// TABLINO, PROCIV-only edition: no RALLY sheet, no PROCIV preview.
#include "ui/runedition.h"

int main(int argc, char* argv[]) {
    return runEdition(Edition::ProcivOnly, argc, argv);
}
