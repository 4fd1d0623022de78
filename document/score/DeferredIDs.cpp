#include "document/score/DeferredIDs.h"

namespace tessarel {

namespace {

// As the redraw capture's: the core is linked, never opened later, so the
// test in every request is one load.
[[gnu::tls_model("initial-exec")]] thread_local DeferredIDs* deferredIDsOnThread = nullptr;

}  // namespace

DeferredIDs::DeferredIDs()
    : m_outer(deferredIDsOnThread)
{
    deferredIDsOnThread = this;
}

DeferredIDs::~DeferredIDs()
{
    deferredIDsOnThread = m_outer;
}

DeferredIDs* DeferredIDs::onThisThread()
{
    return deferredIDsOnThread;
}

}  // namespace tessarel
