#pragma once

#include <string>

/// Sets (or, for a null value, removes) an environment variable for the life of
/// the object and puts the old state back at its end.
class TScopedEnvironment {
public:
    TScopedEnvironment(const char* name, const char* value);
    ~TScopedEnvironment();
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};
