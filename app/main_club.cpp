// TABLINO, club edition: the club's RALLY heading, RALLY PROCIV printed by default.
#include "windows/runedition.h"

int main(int argc, char* argv[]) {
    return tablino::runEdition(tablino::Edition::Club, argc, argv);
}
