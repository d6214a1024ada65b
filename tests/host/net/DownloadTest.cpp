/*
 * Checks downloads over HTTPS, the test of a URL's host and the verification of signed files. The
 * DownloadTest cases share one loopback server and one folder of served files, set up once for the
 * suite; they build a request, call DownloadUrlToFile and read the outcome from the progress
 * object and the target file. That object also carries a broken attempt into the next call. The
 * last test signs data with a fresh Ed25519 key and checks what VerifyDownload hands back or
 * refuses.
 */
#include "host/net/Download.h"

#include "tests/support/HttpsTestServer.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    // Binary, so that no byte is translated. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    // Replaces earlier contents. The temporary stream closes at the end of the statement, so the
    // file is complete on return.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Downloads from a loopback HTTPS server with a certificate made for this run.
class DownloadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_root = fs::temp_directory_path() / "download-test";
        fs::create_directories(s_root / "files");
        std::string big;
        // 300000 letters in a pattern that repeats every 26 bytes. The cut at 100000 is not a
        // multiple of 26, so a second part joined on from the wrong place would not match.
        for (int i = 0; i < 300000; ++i)
            big.push_back(char('a' + (i * 7) % 26));
        WriteFile(s_root / "files" / "big.bin", big);
        // Owned by the suite until TearDownTestSuite deletes it.
        s_server = new THttpsTestServer((s_root / "files").string());
        ASSERT_TRUE(s_server->Ok());
        s_port = s_server->Port();
        s_cert = s_server->CertificateFile();
    }

    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    // Uses the address because the certificate is valid for it; the same server under the name
    // localhost is refused below.
    static std::string Url(const std::string& path) { return "https://127.0.0.1:" + s_port + path; }

    host::TDownloadRequest Request(const std::string& path, const std::string& target)
    {
        host::TDownloadRequest request;
        request.Url = Url(path);
        request.TargetPath = (s_root / target).string();
        // 1048576 bytes, well above the 300000 of big.bin, so the cap plays no part unless a test
        // lowers it.
        request.MaxBytes = 1 << 20;
        request.ExtraCaFile = s_cert;
        return request;
    }

    static inline fs::path s_root;
    static inline std::string s_cert;
    static inline std::string s_port;
    static inline THttpsTestServer* s_server = nullptr;
};

TEST_F(DownloadTest, FetchesAWholeFileOverCheckedHttps)
{
    host::TDownloadProgress progress;
    const auto request = Request("/big.bin", "whole.bin");
    ASSERT_TRUE(host::DownloadUrlToFile(request, progress).IsOk());
    EXPECT_TRUE(progress.Complete);
    EXPECT_EQ(ReadFile(request.TargetPath), ReadFile(s_root / "files" / "big.bin"));
    // The quotes are part of an entity tag as HTTP sends it.
    EXPECT_EQ(progress.EntityTag, "\"v1\"");
}

TEST_F(DownloadTest, RefusesWhatIsNotCheckedHttps)
{
    struct Case {
        const char* name;
        std::string url;
        // False in a single case. In the others the certificate is accepted, so the refusal has to
        // come from the scheme, the name, the redirect or the missing file.
        bool trustTestCertificate;
    };
    const Case cases[] = {
        {"plain http", "http://127.0.0.1:" + s_port + "/big.bin", true},
        {"another scheme", "ftp://127.0.0.1:" + s_port + "/big.bin", true},
        {"untrusted certificate", Url("/big.bin"), false},
        {"name not in the certificate", "https://localhost:" + s_port + "/big.bin", true},
        {"redirect to http", Url("/redirect-http/big.bin"), true},
        {"missing file", Url("/none.bin"), true},
    };
    for (const auto& c : cases) {
        auto request = Request("/", "refused.bin");
        request.Url = c.url;
        if (!c.trustTestCertificate)
            request.ExtraCaFile.clear();
        host::TDownloadProgress progress;
        EXPECT_FALSE(host::DownloadUrlToFile(request, progress).IsOk()) << c.name;
        EXPECT_FALSE(progress.Complete) << c.name;
        // An answer that is a redirect or an error must not count as received data.
        EXPECT_EQ(progress.Received, 0u) << c.name;
    }
}

TEST_F(DownloadTest, SizeCapAndCancelStopTheDownload)
{
    auto request = Request("/big.bin", "capped.bin");
    // One byte less than the file has.
    request.MaxBytes = 299999;
    host::TDownloadProgress progress;
    EXPECT_FALSE(host::DownloadUrlToFile(request, progress).IsOk());

    request.MaxBytes = 1 << 20;
    request.Progress = [](uint64_t received, uint64_t total) {
        EXPECT_EQ(total, 300000u);
        // Returning false cancels the download, here from 50000 bytes on.
        return received < 50000;
    };
    // A used progress object would carry the earlier attempt into the next call, which is what the
    // resume test builds on.
    progress = {};
    EXPECT_FALSE(host::DownloadUrlToFile(request, progress).IsOk());
    EXPECT_TRUE(progress.Cancelled);
    EXPECT_FALSE(progress.Complete);
}

TEST_F(DownloadTest, ACutDownloadResumesOnlyForTheSameEntityTag)
{
    const std::string whole = ReadFile(s_root / "files" / "big.bin");
    struct Case {
        const char* name;
        const char* resumePath; // where the second attempt goes
        const char* newTag;     // the tag the file has by then (nullptr: unchanged)
        bool resumed;
    };
    const Case cases[] = {
        {"same tag: 206 resumes", "/big.bin", nullptr, true},
        {"changed tag: 200 restarts", "/big.bin", "\"v2\"", false},
        {"206 under another tag restarts", "/lie/big.bin", nullptr, false},
    };
    for (const auto& c : cases) {
        // The file beside big.bin sets the tag the server sends. The second case leaves "v2"
        // there, so it is removed first to begin with the default tag.
        fs::remove(s_root / "files" / "big.bin.etag");
        auto request = Request("/cut/big.bin", "cut.bin");
        int calls = 0;
        uint64_t firstReported = 0;
        host::TDownloadProgress progress;
        EXPECT_FALSE(host::DownloadUrlToFile(request, progress).IsOk()) << c.name;
        EXPECT_EQ(progress.Received, 100000u) << c.name;
        // After the first case cut.bin holds the whole file, so this also shows that a fresh
        // progress object starts the target over.
        EXPECT_EQ(fs::file_size(request.TargetPath), 100000u) << c.name;
        if (c.newTag)
            WriteFile(s_root / "files" / "big.bin.etag", c.newTag);
        // The second call gets the same progress object, with the byte count and entity tag of the
        // cut attempt.
        request.Url = Url(c.resumePath);
        request.Progress = [&](uint64_t received, uint64_t) {
            // Only the first report tells the two ways apart: a resumed download counts on from
            // 100000 and is above it at once, while a restarted one begins again from zero.
            if (calls++ == 0)
                firstReported = received;
            return true;
        };
        ASSERT_TRUE(host::DownloadUrlToFile(request, progress).IsOk()) << c.name;
        EXPECT_EQ(ReadFile(request.TargetPath), whole) << c.name;
        EXPECT_EQ(firstReported > 100000u, c.resumed) << c.name;
    }
    // Other tests expect the default tag and may run after this one.
    fs::remove(s_root / "files" / "big.bin.etag");
}

// The whole host has to match, without regard to case or port. A longer name that merely begins
// with it fails, and so does the name before an @, which is user information: the real host comes
// after it.
TEST(UrlHost, OnlyHttpsOnTheConfiguredHost)
{
    EXPECT_TRUE(host::IsHttpsUrlOnHost("https://www.example.org/notes.html", "www.example.org"));
    EXPECT_TRUE(host::IsHttpsUrlOnHost("https://WWW.example.org:8443/x", "www.example.org"));
    EXPECT_FALSE(host::IsHttpsUrlOnHost("http://www.example.org/x", "www.example.org"));
    EXPECT_FALSE(host::IsHttpsUrlOnHost("https://www.example.org.evil.test/x", "www.example.org"));
    EXPECT_FALSE(host::IsHttpsUrlOnHost("https://www.example.org@evil.test/x", "www.example.org"));
    EXPECT_FALSE(host::IsHttpsUrlOnHost("file:///etc/passwd", "www.example.org"));
    EXPECT_FALSE(host::IsHttpsUrlOnHost("javascript:alert(1)", "www.example.org"));
}

// An Ed25519 pair that owns its OpenSSL key and frees it at the end; freeing null does nothing.
struct TKeyPair {
    std::string PublicKey;
    EVP_PKEY* Key = nullptr;
    ~TKeyPair() { EVP_PKEY_free(Key); }
    std::string Sign(const std::string& data) const
    {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        // An Ed25519 signature is 64 bytes long; length goes in as the room available.
        std::string signature(64, '\0');
        size_t length = 64;
        // The digest is null because Ed25519 does its own hashing. For the same reason the data is
        // signed in one call and not piece by piece.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, Key);
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size());
        EVP_MD_CTX_free(context);
        return signature;
    }
};

TKeyPair MakeKeyPair()
{
    TKeyPair pair;
    pair.Key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    // The raw public key is 32 bytes, the form VerifyDownload is given.
    pair.PublicKey.resize(32);
    size_t length = 32;
    EVP_PKEY_get_raw_public_key(pair.Key, reinterpret_cast<unsigned char*>(pair.PublicKey.data()), &length);
    return pair;
}

TEST(VerifyDownload, GivesAnOwnerOnlyCopyOnlyForAGoodSignature)
{
    const fs::path folder = fs::temp_directory_path() / "verify";
    fs::create_directories(folder);
    const std::string data = "installer bytes\n" + std::string(100000, 'x');
    WriteFile(folder / "setup.bin", data);
    const TKeyPair pair = MakeKeyPair();
    const std::string signature = pair.Sign(data);

    auto copy = host::VerifyDownload((folder / "setup.bin").string(), signature, pair.PublicKey);
    ASSERT_TRUE(copy.IsOk()) << copy.Error().Message;
    EXPECT_EQ(ReadFile(copy.Value()), data);
    struct stat info {};
    ASSERT_EQ(::stat(copy.Value().c_str(), &info), 0);
    // Masked to the permission bits: the owner alone may read and write the copy, and the folder
    // checked next is closed to others too.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(fs::path(copy.Value()).parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    host::RemoveVerifiedCopy(copy.Value());
    // Removing the copy takes the folder made for it along.
    EXPECT_FALSE(fs::exists(fs::path(copy.Value()).parent_path()));

    std::string flipped = data;
    // Changes a single bit, turning an x into a y, and leaves the length as it was.
    flipped[5000] ^= 1;
    WriteFile(folder / "flipped.bin", flipped);
    EXPECT_FALSE(host::VerifyDownload((folder / "flipped.bin").string(), signature, pair.PublicKey).IsOk());
    EXPECT_FALSE(
        host::VerifyDownload((folder / "setup.bin").string(), signature, MakeKeyPair().PublicKey).IsOk());
    // A signature of 63 bytes instead of 64.
    EXPECT_FALSE(
        host::VerifyDownload((folder / "setup.bin").string(), signature.substr(1), pair.PublicKey).IsOk());

    fs::create_symlink(folder / "setup.bin", folder / "link.bin");
    // The link leads to the intact file and the signature fits it, so the refusal is for the link
    // itself.
    EXPECT_FALSE(host::VerifyDownload((folder / "link.bin").string(), signature, pair.PublicKey).IsOk());
}

} // namespace
