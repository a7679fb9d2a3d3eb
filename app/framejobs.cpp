/*
 * Holds the one factory for the frame's jobs, shared by the whole program; registering again
 * replaces it.
 */
#include "framejobs.h"

namespace {
CFrameJobs::Factory& TheFactory() {
    // Created on first use, so registration may run during static initialization.
    static CFrameJobs::Factory factory;
    return factory;
}
}  // namespace

bool CFrameJobs::RegisterFactory(Factory factory) {
    TheFactory() = std::move(factory);
    return true;
}

CFrameJobs::Factory CFrameJobs::GetFactory() {
    return TheFactory();
}
