#include "orvokit/platform/cryptolibrary.h"

#include <QtGlobal>

namespace {

template<typename F> bool Resolve(void *library, const char *name, F &fn)
{
    fn = reinterpret_cast<F>(CryptoLibraryPlatform::Symbol(library, name));
    return fn != nullptr;
}

bool ResolveAll(void *library, CryptoApi &api)
{
    return Resolve(library, "EVP_CIPHER_CTX_new", api.cipher_ctx_new) &&
           Resolve(library, "EVP_CIPHER_CTX_free", api.cipher_ctx_free) &&
           Resolve(library, "EVP_CIPHER_CTX_set_padding", api.cipher_ctx_set_padding) &&
           Resolve(library, "EVP_CipherInit_ex", api.cipher_init_ex) &&
           Resolve(library, "EVP_CipherUpdate", api.cipher_update) &&
           Resolve(library, "EVP_CipherFinal_ex", api.cipher_final_ex) &&
           Resolve(library, "EVP_des_ede_cbc", api.des_ede_cbc) &&
           Resolve(library, "EVP_MD_CTX_new", api.md_ctx_new) &&
           Resolve(library, "EVP_MD_CTX_free", api.md_ctx_free) &&
           Resolve(library, "EVP_DigestInit_ex", api.digest_init_ex) &&
           Resolve(library, "EVP_DigestUpdate", api.digest_update) &&
           Resolve(library, "EVP_DigestFinal_ex", api.digest_final_ex) &&
           Resolve(library, "EVP_md5", api.md5);
}

const CryptoApi *Load()
{
    static CryptoApi api;
    void *library = CryptoLibraryPlatform::Open();
    if (!library || !ResolveAll(library, api)) {
        qWarning("OpenSSL's crypto library cannot be loaded; saved passwords can be neither kept nor read");
        return nullptr;
    }
    return &api;
}

} // namespace

const CryptoApi *CryptoLibrary::Get()
{
    static const CryptoApi *const api = Load();
    return api;
}
