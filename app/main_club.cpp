// TABLINO, club edition: the club's RALLY heading, RALLY PROCIV printed by default.
#include "ui/runedition.h"

int main(int argc, char* argv[]) {
    return runEdition(Edition::Club, argc, argv);
}
