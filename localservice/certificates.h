#pragma once

#include <QString>

namespace orvosvc {

// The local certificate authority and the loopback server certificate of the secure login. Made on first
// start in the data folder and reused afterwards; the CA's key never leaves the folder and the key files
// are readable by the owner only.
struct CertificatePaths
{
    QString caCert;     // ca.pem: what the program trusts (CAFile in the hosts file)
    QString serverCert; // server.pem
    QString serverKey;  // server.key
};

bool EnsureCertificates(const QString &dataDir, CertificatePaths *paths, QString *error);

} // namespace orvosvc
