/*
 * Builds the loopback test web server on a QSslServer, so the base class's connection handling and
 * request parsing run unchanged over TLS, and the URLs it gives out use the https scheme.
 */
#pragma once

#include "support/HttpServer.h"
#include "support/TestAuthority.h"

#include <QSslConfiguration>
#include <QSslServer>

// The loopback web server over TLS, with the certificate the test
// authority signed for 127.0.0.1.
class HttpsServer : public HttpServer
{
public:
    explicit HttpsServer(const TestAuthority &authority)
        : HttpServer(tlsServer(authority), QStringLiteral("https"))
    {
    }

private:
    // The base constructor parents the returned server to itself, which then owns it.
    static QSslServer *tlsServer(const TestAuthority &authority)
    {
        auto *server = new QSslServer;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(authority.serverCertificate());
        tls.setPrivateKey(authority.serverKey());
        server->setSslConfiguration(tls);
        return server;
    }
};
