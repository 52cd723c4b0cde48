#include "spoolerworker.h"

namespace tablino {

SpoolerWorker::SpoolerWorker() {
    pool_.setMaxThreadCount(1);
    pool_.setExpiryTimeout(-1); // one thread for the whole run, not one per burst of questions
}

SpoolerWorker::~SpoolerWorker() {
    pool_.clear();
    pool_.waitForDone();
}

} // namespace tablino
