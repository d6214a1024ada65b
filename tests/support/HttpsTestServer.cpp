/*
 * Makes a temporary certificate, starts a Python server as a child process and waits for the file
 * in which it reports its port. Any early return leaves the port empty, which is how callers learn
 * that the start failed. The destructor stops and reaps the child.
 */
#include "tests/support/HttpsTestServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

THttpsTestServer::THttpsTestServer(const std::string& folder)
{
    namespace fs = std::filesystem;
    // mkdtemp replaces the X's in this string, so the paths below must be built after it.
    std::string own = (fs::temp_directory_path() / "https-server-XXXXXX").string();
    if (!::mkdtemp(own.data()))
        return;
    const std::string key = own + "/key.pem";
    const std::string cert = own + "/cert.pem";
    const std::string make =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
        "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0)
        return;
    const std::string portFile = own + "/port";
    std::vector<std::string> args = {
        "python3", std::string(CORVALEN_SOURCE_DIR) + "/tests/support/https_server.py", folder, cert, key,
        portFile};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0)
        return;
    m_pid = pid;
    // Python takes seconds to start on a busy machine: wait while the server lives, at most a minute.
    for (int i = 0; i < 2400 && !fs::exists(portFile); ++i) {
        // A match means the child has ended and is now reaped; clearing the pid keeps the
        // destructor from signalling a number the system may reuse.
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::ifstream in(portFile);
    std::getline(in, m_port);
    m_cert = cert;
}

THttpsTestServer::~THttpsTestServer()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}
