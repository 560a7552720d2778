/*
 * Runs HTTP GETs without blocking, on the thread that calls Poll. Get sets up a curl handle with a
 * Transfer to collect its body and hands the handle to the multi handle, or queues a failure in
 * early. Poll advances the transfers, turns finished ones into responses through Finish, and only
 * then runs the callbacks, so no callback fires inside Get. Pending requests are dropped without a
 * callback when the client is destroyed.
 */
#include "engine/sdl/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "engine/app.h"
#include "engine/sdl/target.h"

namespace engine {

namespace {

void EnsureCurlGlobal() {
    // Once per process, on the main thread; never cleaned up, other users of curl may still need it.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
}

// Rounds up, so 0.0002 s becomes 1 ms instead of 0, and caps at one day, 86,400,000 ms, which fits
// a 32-bit long.
long Millis(double seconds) {
    // Written as a negation so that NaN lands here too.
    if (!(seconds > 0)) return 1;  // zero would mean "no timeout" to curl
    return static_cast<long>(std::ceil(std::min(seconds, 86400.0) * 1000.0));
}

// curl keeps raw pointers to this object and its errorBuffer, so it lives on the heap and must
// outlast its easy handle.
struct Transfer {
    CURL* easy = nullptr;
    HttpCallback done;
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // The body never exceeds maxBytes, so the subtraction cannot wrap: with a cap of 100 and 90
    // stored, 10 more bytes fit and 11 do not.
    if (n > t->maxBytes - t->body.size()) {
        t->tooLarge = true;
        return 0;  // anything short of n aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

}  // namespace

struct CurlHttpClient::Impl {
    HttpOptions options;
    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
    // Requests that failed before reaching curl; reported by the next Poll.
    std::vector<std::pair<HttpCallback, HttpResponse>> early;

    void Fail(HttpCallback done, std::string error) {
        HttpResponse r;
        r.error = std::move(error);
        early.emplace_back(std::move(done), std::move(r));
    }

    HttpResponse Finish(Transfer& t, CURLcode result) {
        HttpResponse r;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        // Checked first because curl reports OnData's abort as a plain write error; tooLarge tells
        // the real cause.
        if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            r.error = "response too large";
            return r;  // a cut-off body is of no use
        }
        // The body is kept on other failures too, so an HTTP error's text, or what arrived before
        // a timeout, reaches the callback.
        r.body = std::move(t.body);
        if (result != CURLE_OK) {
            const char* detail = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result);
            r.error = (result == CURLE_OPERATION_TIMEDOUT ? "timed out: " : "") + std::string(detail);
        } else if (r.status < 200 || r.status >= 300) {
            r.error = "HTTP " + std::to_string(r.status);
        } else {
            r.ok = true;
        }
        return r;
    }
};

CurlHttpClient::CurlHttpClient(HttpOptions options) : impl_(std::make_unique<Impl>()) {
    EnsureCurlGlobal();
    impl_->options = std::move(options);
    impl_->multi = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& [easy, t] : impl_->transfers) {
        // Easy handles leave the multi handle before they are freed, and the multi handle goes
        // last.
        if (impl_->multi) curl_multi_remove_handle(impl_->multi, easy);
        curl_easy_cleanup(easy);
    }
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

std::size_t CurlHttpClient::InFlight() const { return impl_->transfers.size() + impl_->early.size(); }

void CurlHttpClient::Get(const std::string& url, HttpCallback done) {
    if (!IsHttpAddress(url)) return impl_->Fail(std::move(done), RefusedAddressError(url));
    if (!impl_->multi) return impl_->Fail(std::move(done), "HTTP is unavailable (curl_multi_init failed)");
    CURL* easy = curl_easy_init();
    if (!easy) return impl_->Fail(std::move(done), "HTTP is unavailable (curl_easy_init failed)");

    auto t = std::make_unique<Transfer>();
    t->easy = easy;
    t->done = std::move(done);
    t->maxBytes = impl_->options.maxBytes;
    const HttpOptions& o = impl_->options;
    const long timeout = Millis(o.timeoutSeconds);
    // Only these three options decide whether the request runs: without the protocol limits a
    // redirect could lead to another scheme.
    bool set = curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, o.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeout, Millis(o.connectTimeoutSeconds)));
    // Stops a transfer whose announced length is too big; OnData catches bodies that announce none
    // or grow when decoded.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, o.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // the cap applies to the decoded bytes
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    if (!set) {
        // The handle is freed while t, which it points into, still exists.
        curl_easy_cleanup(easy);
        return impl_->Fail(std::move(t->done), "HTTP is unavailable (this libcurl lacks a needed option)");
    }
    if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        return impl_->Fail(std::move(t->done), "HTTP request could not start");
    }
    // Moving the pointer leaves the Transfer at the address curl was given.
    impl_->transfers.emplace(easy, std::move(t));
}

void CurlHttpClient::Poll() {
    // Collect everything first and call back afterwards: a callback may start new requests.
    std::vector<std::pair<HttpCallback, HttpResponse>> done = std::move(impl_->early);
    impl_->early.clear();
    if (impl_->multi && !impl_->transfers.empty()) {
        int running = 0;
        curl_multi_perform(impl_->multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Copied out now, since removing the handle below invalidates msg.
            CURL* easy = msg->easy_handle;
            const CURLcode result = msg->data.result;
            auto it = impl_->transfers.find(easy);
            if (it == impl_->transfers.end()) continue;
            HttpResponse r = impl_->Finish(*it->second, result);
            done.emplace_back(std::move(it->second->done), std::move(r));
            curl_multi_remove_handle(impl_->multi, easy);
            curl_easy_cleanup(easy);
            impl_->transfers.erase(it);
        }
    }
    // By now these requests no longer count in InFlight, and a request that a callback fails to
    // start waits in early for the next Poll.
    for (auto& [callback, response] : done)
        if (callback) callback(response);
}

namespace sdl {
void InstallHttpClient(App& app) {
    if (!app.Http()) app.SetHttp(std::make_shared<CurlHttpClient>());
}
}  // namespace sdl

}  // namespace engine
