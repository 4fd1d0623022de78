/*
 * Keeps, for each thread, a pointer to the innermost active context; a scope swaps its own in and
 * puts the previous one back, so scopes must end in the reverse order of their start.
 */
#include "model/core/ArchiveContext.h"

namespace tessarel {

namespace {

const ArchiveContext idleContext {Idle, currentFileVersion, false};
thread_local const ArchiveContext* innermost = nullptr;

}  // namespace

const ArchiveContext& ArchiveContext::current()
{
    return innermost != nullptr ? *innermost : idleContext;
}

bool ArchiveContext::carries(int32_t firstVersion) const
{
    return activity != ReadingScore || readVersion >= firstVersion;
}

bool ArchiveContext::keepsLinks() const
{
    return activity == ReadingScore || activity == ExactPaste;
}

ArchiveContextScope::ArchiveContextScope(const ArchiveContext& context)
    : m_previous(innermost), m_context(context)
{
    // This points at the scope's own copy, so the caller's context may go before the scope ends.
    innermost = &m_context;
}

ArchiveContextScope::~ArchiveContextScope()
{
    innermost = m_previous;
}

}  // namespace tessarel
