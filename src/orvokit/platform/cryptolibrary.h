#pragma once

#include <openssl/evp.h>

// OpenSSL's libcrypto entry points the saved password's protection uses, taken from the library the first
// time a password is protected or read back rather than linked. Linked, its four thousand relocations are
// bound before the program's first line runs on every start, while a start reads a protected password only
// when one is kept in the settings file (the desktop's secret store keeps it otherwise). The library keeps
// itself loaded once it is (as it does when the HTTP library brings it), so it is loaded once and never
// let go.
struct CryptoApi
{
    decltype(&EVP_CIPHER_CTX_new) cipher_ctx_new = nullptr;
    decltype(&EVP_CIPHER_CTX_free) cipher_ctx_free = nullptr;
    decltype(&EVP_CIPHER_CTX_set_padding) cipher_ctx_set_padding = nullptr;
    decltype(&EVP_CipherInit_ex) cipher_init_ex = nullptr;
    decltype(&EVP_CipherUpdate) cipher_update = nullptr;
    decltype(&EVP_CipherFinal_ex) cipher_final_ex = nullptr;
    decltype(&EVP_des_ede_cbc) des_ede_cbc = nullptr;
    decltype(&EVP_MD_CTX_new) md_ctx_new = nullptr;
    decltype(&EVP_MD_CTX_free) md_ctx_free = nullptr;
    decltype(&EVP_DigestInit_ex) digest_init_ex = nullptr;
    decltype(&EVP_DigestUpdate) digest_update = nullptr;
    decltype(&EVP_DigestFinal_ex) digest_final_ex = nullptr;
    decltype(&EVP_md5) md5 = nullptr;
};

namespace CryptoLibrary {
// The library, loaded at the first call from any thread. Null when it cannot be loaded or lacks an entry
// point (one warning is logged): a password can then be neither protected nor read back.
const CryptoApi *Get();
} // namespace CryptoLibrary

// The platform's part: the library's handle and its symbols.
namespace CryptoLibraryPlatform {
void *Open();
void *Symbol(void *library, const char *name);
} // namespace CryptoLibraryPlatform
