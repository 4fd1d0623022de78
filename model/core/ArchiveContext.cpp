#include "model/core/ArchiveContext.h"

#include "app/Controller.h"

namespace tessarel {

namespace {

const ArchiveContext idleContext {Controller::Idle, Controller::currentFileVersion, false};
thread_local const ArchiveContext* innermost = nullptr;

}  // namespace

ArchiveContext ArchiveContext::of(const Controller& controller)
{
    return {controller.activity(), controller.readVersion(), controller.importFromIPad()};
}

const ArchiveContext& ArchiveContext::current()
{
    return innermost != nullptr ? *innermost : idleContext;
}

bool ArchiveContext::carries(int32_t firstVersion) const
{
    return activity != Controller::ReadingScore || readVersion >= firstVersion;
}

bool ArchiveContext::keepsLinks() const
{
    return activity == Controller::ReadingScore || activity == Controller::ExactPaste;
}

ArchiveContextScope::ArchiveContextScope(const ArchiveContext& context)
    : m_previous(innermost), m_context(context)
{
    innermost = &m_context;
}

ArchiveContextScope::~ArchiveContextScope()
{
    innermost = m_previous;
}

}  // namespace tessarel
