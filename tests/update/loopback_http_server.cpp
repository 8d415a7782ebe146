#include "tests/update/loopback_http_server.h"

#include <QFile>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>

namespace {

QByteArray testFile(const char* name) {
  QFile file(QStringLiteral(PENDULUM_TEST_TLS_DIR "/%1").arg(QLatin1String(name)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::unique_ptr<QTcpServer> makeServer(LoopbackHttpServer::Transport transport) {
  if (transport == LoopbackHttpServer::Transport::Plain) {
    return std::make_unique<QTcpServer>();
  }
  auto server = std::make_unique<QSslServer>();
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setLocalCertificate(QSslCertificate(testFile("loopback-certificate.pem")));
  configuration.setPrivateKey(QSslKey(testFile("loopback-key.pem"), QSsl::Ec));
  configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
  server->setSslConfiguration(configuration);
  return server;
}

}  // namespace

QString loopbackCertificatePath() {
  return QStringLiteral(PENDULUM_TEST_TLS_DIR "/loopback-certificate.pem");
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, Transport transport)
    : handler_(std::move(handler)), transport_(transport), server_(makeServer(transport)) {
  // A TLS server hands a connection over once its handshake is done.
  QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, [this] { accept(); });
  server_->listen(QHostAddress::LocalHost, 0);
}

QUrl LoopbackHttpServer::address(const QString& path) const {
  const QString scheme = transport_ == Transport::Tls ? "https" : "http";
  return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port()).arg(path));
}

int LoopbackHttpServer::openConnectionCount() const {
  int open = 0;
  for (const auto& client : clients_) {
    // The pointer turns null once its socket is destroyed, hence the check before the state is
    // read.
    if (client && client->state() == QAbstractSocket::ConnectedState) {
      ++open;
    }
  }
  return open;
}

void LoopbackHttpServer::accept() {
  while (QTcpSocket* client = server_->nextPendingConnection()) {
    ++connections_;
    clients_.emplace_back(client);
    QObject::connect(client, &QTcpSocket::readyRead, client, [this, client] { read(client); });
  }
}

void LoopbackHttpServer::read(QTcpSocket* client) {
  // A head can arrive in several reads; the part so far travels with the socket as a property.
  QByteArray buffered = client->property("buffered").toByteArray() + client->readAll();
  if (buffered.isEmpty() || buffered.at(0) < 'A' || buffered.at(0) > 'Z') {
    client->abort();  // not HTTP, such as a TLS handshake
    return;
  }
  const qsizetype end = buffered.indexOf("\r\n\r\n");
  if (end < 0) {
    client->setProperty("buffered", buffered);
    return;
  }
  // Emptied so that a later request starts afresh. Bytes after the blank line are dropped.
  client->setProperty("buffered", QByteArray());
  const QByteArray head = buffered.left(end);
  requests_.push_back(head);
  handler_(*client, head);
}

QByteArray httpResponse(int status, const QByteArray& body, const QByteArray& extraHeaders) {
  return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: application/json" +
         "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" +
         extraHeaders + "\r\n" + body;
}

LoopbackHttpServer::Handler answerWith(QByteArray response) {
  return [response](QTcpSocket& client, const QByteArray&) {
    client.write(response);
    // The socket closes only after the pending bytes are written, so the response is not cut off.
    client.disconnectFromHost();
  };
}

LoopbackHttpServer::Handler neverAnswer() {
  return [](QTcpSocket&, const QByteArray&) {};
}

LoopbackHttpServer::Handler sendAndHang(QByteArray bytes) {
  return [bytes](QTcpSocket& client, const QByteArray&) { client.write(bytes); };
}

LoopbackHttpServer::Handler redirectTo(QByteArray location) {
  return answerWith(httpResponse(302, {}, "Location: " + location + "\r\n"));
}

LoopbackHttpServer::Handler streamEndlessly(QByteArray head, QByteArray repeated, qint64 limit,
                                            qint64& sent) {
  return [head, repeated, limit, &sent](QTcpSocket& client, const QByteArray&) {
    sent += client.write(head);
    // Keeps a little queued for the connection, no more, so that what counts as sent is what the
    // client had a chance to read.
    const auto topUp = [&client, repeated, limit, &sent] {
      while (client.bytesToWrite() < 4 * repeated.size() && sent < limit) {
        const qint64 written = client.write(repeated);
        if (written <= 0)
          return;
        sent += written;
      }
    };
    QObject::connect(&client, &QTcpSocket::bytesWritten, &client, topUp);
    topUp();
  };
}
