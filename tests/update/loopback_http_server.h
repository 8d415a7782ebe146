#pragma once
// An HTTP server on 127.0.0.1 that answers each request the way a test tells it to: plain, or over
// TLS with the test certificate for 127.0.0.1 in tests/update/tls/ (made for these tests alone,
// its key no secret), which only a helper told to trust it accepts.

#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class LoopbackHttpServer {
 public:
  // Called once per request, with the request's head (request line and headers).
  using Handler = std::function<void(QTcpSocket& client, const QByteArray& requestHead)>;

  enum class Transport { Plain, Tls };

  explicit LoopbackHttpServer(Handler handler, Transport transport = Transport::Plain);

  // http:// for a plain server, https:// for one over TLS.
  QUrl address(const QString& path = QStringLiteral("/feed.json")) const;
  quint16 port() const { return server_->serverPort(); }

  int connectionCount() const { return connections_; }
  int requestCount() const { return static_cast<int>(requests_.size()); }
  // Clients that are still connected: a cancelled or timed-out check hangs up.
  int openConnectionCount() const;

 private:
  void accept();
  void read(QTcpSocket* client);

  Handler handler_;
  Transport transport_;
  std::unique_ptr<QTcpServer> server_;
  int connections_ = 0;
  std::vector<QByteArray> requests_;
  std::vector<QPointer<QTcpSocket>> clients_;
};

// The test certificate a TLS server presents, for the helper to trust.
QString loopbackCertificatePath();

// A complete response with a Content-Length; `extraHeaders` are whole lines ending in "\r\n".
QByteArray httpResponse(int status, const QByteArray& body, const QByteArray& extraHeaders = {});

// Handlers: send `response` and close; send nothing ever; send `response` and keep the line open.
LoopbackHttpServer::Handler answerWith(QByteArray response);
LoopbackHttpServer::Handler neverAnswer();
LoopbackHttpServer::Handler sendAndHang(QByteArray bytes);
// A redirect to `location`.
LoopbackHttpServer::Handler redirectTo(QByteArray location);
// Sends `head`, then `repeated` over and over, as fast as the client takes it, until the client
// hangs up or `limit` bytes are sent; `sent` counts what was handed to the connection.
LoopbackHttpServer::Handler streamEndlessly(QByteArray head, QByteArray repeated, qint64 limit,
                                            qint64& sent);
