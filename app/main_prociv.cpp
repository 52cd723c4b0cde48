// TABLINO, PROCIV-only edition: no RALLY sheet, no PROCIV preview.
#include "windows/runedition.h"

int main(int argc, char* argv[]) {
    return tablino::runEdition(tablino::Edition::ProcivOnly, argc, argv);
}
