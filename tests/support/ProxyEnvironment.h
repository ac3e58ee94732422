#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace qb::test {

// For its lifetime the environment names `proxy` as the desktop's web proxy (http_proxy) and
// no exceptions to it; then the variables are as they were.
class TProxyEnvironment {
public:
    explicit TProxyEnvironment(const QString& proxy)
    {
        for (size_t i = 0; i < KNames.size(); ++i) {
            FHad[i] = qEnvironmentVariableIsSet(KNames[i]);
            FSaved[i] = qgetenv(KNames[i]);
            qunsetenv(KNames[i]);
        }
        qputenv("http_proxy", proxy.toUtf8());
    }
    ~TProxyEnvironment()
    {
        for (size_t i = 0; i < KNames.size(); ++i) {
            if (FHad[i])
                qputenv(KNames[i], FSaved[i]);
            else
                qunsetenv(KNames[i]);
        }
    }
    TProxyEnvironment(const TProxyEnvironment&) = delete;
    TProxyEnvironment& operator=(const TProxyEnvironment&) = delete;

private:
    static constexpr std::array<const char*, 4> KNames { "http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY" };
    std::array<bool, KNames.size()> FHad {};
    std::array<QByteArray, KNames.size()> FSaved;
};

} // namespace qb::test
