// Environment variables set for the life of an object, and what was there put back after.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace qim::test {

class TEnvironment {
public:
    TEnvironment() = default;
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;
    ~TEnvironment()
    {
        for (auto It = Saved.rbegin(); It != Saved.rend(); ++It)
            It->second ? qputenv(It->first, *It->second) : qunsetenv(It->first);
    }

    void Set(const char* Name, const QString& Value)
    {
        Keep(Name);
        qputenv(Name, QFile::encodeName(Value));
    }
    void Unset(const char* Name)
    {
        Keep(Name);
        qunsetenv(Name);
    }

private:
    void Keep(const char* Name)
    {
        Saved.emplace_back(Name,
                           qEnvironmentVariableIsSet(Name) ? std::optional(qgetenv(Name)) : std::nullopt);
    }
    std::vector<std::pair<const char*, std::optional<QByteArray>>> Saved;
};

} // namespace qim::test
