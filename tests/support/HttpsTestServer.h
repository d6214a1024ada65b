#pragma once

// A loopback HTTPS file server (Python's http.server) with a certificate made for the run.

#include <string>

class THttpsTestServer {
public:
    /// Serves the files of `folder` on 127.0.0.1; `Ok` tells whether it started.
    explicit THttpsTestServer(const std::string& folder);
    ~THttpsTestServer();
    THttpsTestServer(const THttpsTestServer&) = delete;
    THttpsTestServer& operator=(const THttpsTestServer&) = delete;

    bool Ok() const { return !m_port.empty(); }
    /// "127.0.0.1:port".
    std::string Site() const { return "127.0.0.1:" + m_port; }
    std::string Url(const std::string& path) const { return "https://" + Site() + path; }
    const std::string& Port() const { return m_port; }
    /// The certificate to trust.
    const std::string& CertificateFile() const { return m_cert; }

private:
    std::string m_port;
    std::string m_cert;
    int m_pid = 0;
};
