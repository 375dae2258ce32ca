/*
 * Makes and keeps the key pairs and certificates for TLS on the loopback address: a self-signed
 * authority and a server certificate signed by it. EnsureCertificates first tries to reuse the
 * files in the data folder. If that fails it makes both pairs anew, because the server certificate
 * is tied to the authority's key, and writes four PEM files. OpenSSL objects and C files are held
 * in unique_ptr, so early returns release them.
 */
#include "certificates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace orvosvc {

namespace {

struct Deleter
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
    void operator()(X509 *p) const { X509_free(p); }
    void operator()(FILE *p) const { fclose(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter>;
using CertPtr = std::unique_ptr<X509, Deleter>;
using FilePtr = std::unique_ptr<FILE, Deleter>;

// The context names issuer and subject because some values are computed from them: "hash" from the
// subject's public key, "keyid:always" from the issuer's key identifier.
bool AddExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores a copy, so the extension is freed here whether or not adding worked.
    X509_EXTENSION_free(ext);
    return ok;
}

// Without an issuer the certificate is self-signed and becomes an authority; with one it becomes a
// server certificate. The public key has to be set before the extensions, since the subject key
// identifier is a hash of it.
CertPtr MakeCertificate(EVP_PKEY *key, const char *commonName, X509 *issuer, EVP_PKEY *issuerKey, long serial,
                        long days)
{
    CertPtr cert(X509_new());
    // X.509 counts versions from zero, so 2 means version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago, to allow for a clock that is slightly behind or is set back.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("Orvo local service"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName),
                               -1, -1, 0);
    X509 *signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    bool ok = true;
    if (!issuer) {
        ok = AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
             AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
             AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        // TLS clients match the host against the alternative names, so both the address and
        // "localhost" are listed there.
        ok = AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
             AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
             AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
             AddExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
             AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last because the signature covers all the fields set above.
    if (!ok || X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) <= 0)
        return nullptr;
    return cert;
}

// Writes the key if one is given, otherwise the certificate.
bool WritePem(const QString &path, X509 *cert, EVP_PKEY *key)
{
    // The mode passed to open applies only to a newly created file, so an old one is removed
    // first, and O_EXCL makes the open fail if the path exists again by then.
    QFile::remove(path);
    // Keys are created owner-only from the start, not narrowed after being written.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, key ? 0600 : 0644);
    if (fd < 0)
        return false;
    // From here fclose also closes the descriptor; it needs closing by hand only when fdopen
    // fails.
    FilePtr f(fdopen(fd, "wb"));
    if (!f) {
        ::close(fd);
        return false;
    }
    if (key)
        return PEM_write_PrivateKey(f.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    return PEM_write_X509(f.get(), cert) == 1;
}

CertPtr ReadCert(const QString &path)
{
    FilePtr f(fopen(QFile::encodeName(path).constData(), "rb"));
    return CertPtr(f ? PEM_read_X509(f.get(), nullptr, nullptr, nullptr) : nullptr);
}

bool StillValid(const QString &certPath, const QString &caPath)
{
    CertPtr cert = ReadCert(certPath);
    CertPtr ca = ReadCert(caPath);
    if (!cert || !ca)
        return false;
    // Renewed a week before it runs out.
    time_t soon = time(nullptr) + 7 * 24 * 3600;
    // X509_cmp_time returns 0 for a time it cannot read, which counts as expired here. The
    // authority's name is the same in each run, so it is the key identifier that shows a ca.pem
    // from another run.
    return X509_cmp_time(X509_get0_notAfter(cert.get()), &soon) > 0 &&
           X509_cmp_time(X509_get0_notAfter(ca.get()), &soon) > 0 &&
           X509_check_issued(ca.get(), cert.get()) == X509_V_OK;
}

} // namespace

bool EnsureCertificates(const QString &dataDir, CertificatePaths *paths, QString *error)
{
    const QDir dir(dataDir);
    paths->caCert = dir.filePath(QStringLiteral("ca.pem"));
    paths->serverCert = dir.filePath(QStringLiteral("server.pem"));
    paths->serverKey = dir.filePath(QStringLiteral("server.key"));
    const QString caKeyPath = dir.filePath(QStringLiteral("ca.key"));
    // ca.key is not needed for reuse, as it only signs new certificates. With 825 days of validity
    // and a week's margin, the whole set is remade after about 818 days, and the program must then
    // trust the new ca.pem.
    if (QFileInfo::exists(paths->serverKey) && StillValid(paths->serverCert, paths->caCert))
        return true;

    // P-256 keys: quick to make on first start, and accepted by every TLS stack the program may use.
    KeyPtr caKey(EVP_EC_gen("P-256"));
    KeyPtr serverKey(EVP_EC_gen("P-256"));
    if (!caKey || !serverKey) {
        *error = QStringLiteral("cannot make keys");
        return false;
    }
    // Serials come from the current time, and the server's is one higher, so the two differ.
    const long serial = long(time(nullptr));
    CertPtr ca = MakeCertificate(caKey.get(), "Orvo local service CA", nullptr, nullptr, serial, 3650);
    CertPtr server =
        ca ? MakeCertificate(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), serial + 1, 825) : nullptr;
    if (!ca || !server) {
        *error = QStringLiteral("cannot make certificates");
        return false;
    }
    // The server certificate goes last: a run that stops after ca.pem but before server.pem leaves
    // a pair that does not match, and the next start makes the set again.
    if (!WritePem(caKeyPath, nullptr, caKey.get()) || !WritePem(paths->caCert, ca.get(), nullptr) ||
        !WritePem(paths->serverKey, nullptr, serverKey.get()) ||
        !WritePem(paths->serverCert, server.get(), nullptr)) {
        *error = QStringLiteral("cannot write certificates to %1").arg(dataDir);
        return false;
    }
    return true;
}

} // namespace orvosvc
