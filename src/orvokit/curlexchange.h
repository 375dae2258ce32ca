#pragma once

#include "orvokit/httpexchange.h"

struct CurlApi;

// Exchanges made in this process on libcurl, on one handle kept from Open to Close, so the hops of a
// request reuse its connection. The library is held from Open to Close as well.
class CurlExchange
{
public:
    CurlExchange() = default;
    ~CurlExchange();
    CurlExchange(const CurlExchange &) = delete;
    CurlExchange &operator=(const CurlExchange &) = delete;

    // Loads the library unless it is and makes a handle; false when the library cannot be loaded.
    bool Open();
    bool IsOpen() const { return m_curl != nullptr; }
    // Performs the exchange on the open handle (opening it first if need be). Certificates are always
    // verified; a proxy from the environment is used except for this machine.
    HttpReply Perform(const HttpExchange &exchange);
    void Close();

private:
    const CurlApi *m_api = nullptr;
    void *m_curl = nullptr;
};
