/*
 * Remembers a variable's value and whether it existed, so an empty one is restored as empty and an
 * absent one removed.
 */
#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>

TScopedEnvironment::TScopedEnvironment(const char* name, const char* value) : m_name(name)
{
    // Copied, as changing the environment may invalidate this pointer.
    if (const char* old = std::getenv(name)) {
        m_old = old;
        m_had = true;
    }
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

TScopedEnvironment::~TScopedEnvironment()
{
    if (m_had)
        ::setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}
