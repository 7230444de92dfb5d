#pragma once
// A variable of the process's environment set for a test's scope: it is put back as it was,
// or removed again, when the scope ends, also when an assertion ends the test early.
#include <QByteArray>
#include <QtGlobal>

namespace talvenor::testing {

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), before_(qgetenv(name))
    {
        qputenv(name_, value);
    }
    ~ScopedEnvironment()
    {
        if (wasSet_)
            qputenv(name_, before_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    bool wasSet_;
    QByteArray before_;
};

}  // namespace talvenor::testing
