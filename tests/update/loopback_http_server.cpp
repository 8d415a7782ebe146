/*
 * Listens on a free loopback port, gathers each client's bytes up to the blank line that ends a
 * request head, records the head and passes it with the socket to the handler. Everything is
 * driven by signals, so the test's event loop has to run before a connection is counted or
 * answered.
 */
#include "tests/update/loopback_http_server.h"

#include <QHostAddress>

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
  QObject::connect(&server_, &QTcpServer::newConnection, [this] { accept(); });
  server_.listen(QHostAddress::LocalHost, 0);
}

QUrl LoopbackHttpServer::address(const QString& path) const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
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
  while (QTcpSocket* client = server_.nextPendingConnection()) {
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
