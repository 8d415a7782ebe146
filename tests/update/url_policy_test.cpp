/*
 * Checks which addresses the policy functions accept for the update feed, for redirects and for
 * download pages. Each test turns its texts into strict-mode QUrls through one helper and names
 * the failing address in the message. The feed rule is the looser one: it also takes plain http to
 * a loopback address.
 */
#include "platform/qt/update/url_policy.h"

#include <gtest/gtest.h>

namespace {

// StrictMode leaves a malformed text as an invalid QUrl, where the default mode would try to
// repair it first.
QUrl url(const char* text) {
  return QUrl(QString::fromUtf8(text), QUrl::StrictMode);
}

TEST(UrlPolicyTest, FeedIsHttpsOrPlainHttpOnLoopbackOnly) {
  for (const char* allowed :
       {"https://updates.example.org/feed.json", "http://127.0.0.1:8080/f", "http://127.1.2.3/f",
        "http://[::1]:9000/f", "HTTPS://example.org/"}) {
    EXPECT_TRUE(isAllowedFeedAddress(url(allowed))) << allowed;
  }
  // A loopback address as mere prefix is refused: 127.0.0.1.example.org is a DNS name that could
  // resolve anywhere.
  for (const char* refused :
       {"http://example.org/feed.json", "http://localhost/f", "http://128.0.0.1/f",
        "http://127.0.0.1.example.org/f", "http://[::2]/f", "ftp://127.0.0.1/f",
        "file:///etc/hosts", "https:///nohost", "", "127.0.0.1/f"}) {
    EXPECT_FALSE(isAllowedFeedAddress(url(refused))) << refused;
  }
}

TEST(UrlPolicyTest, RedirectsAndDownloadPagesAreHttpsOnlyEvenOnLoopback) {
  for (const char* refused :
       {"http://127.0.0.1/f", "http://example.org/", "javascript:alert(1)", "file:///usr/bin/true",
        "ftp://example.org/", "data:text/html,x", "https://", ""}) {
    EXPECT_FALSE(isAllowedRedirectTarget(url(refused))) << refused;
    EXPECT_FALSE(isAllowedDownloadPage(url(refused))) << refused;
  }
  EXPECT_TRUE(isAllowedRedirectTarget(url("https://mirror.example.org/feed.json")));
  EXPECT_TRUE(isAllowedDownloadPage(url("https://example.org/download")));
}

TEST(UrlPolicyTest, LoopbackMeansLiteralLoopbackAddresses) {
  for (const char* host : {"127.0.0.1", "127.255.255.254", "::1"}) {
    EXPECT_TRUE(isLoopbackHost(QString::fromLatin1(host))) << host;
  }
  // Near misses of a dotted quad: too few or too many parts, 256, signs and an empty part.
  for (const char* host : {"localhost", "127.0.0", "127.0.0.1.2", "127.0.0.256", "127.0.0.-1",
                           "127.0.0.+1", "127..0.1", "0.0.0.0", "::", "126.0.0.1", ""}) {
    EXPECT_FALSE(isLoopbackHost(QString::fromLatin1(host))) << host;
  }
}

}  // namespace
