#pragma once
// A plain HTTP server on 127.0.0.1 that answers each request the way a test tells it to.

#include <functional>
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

  explicit LoopbackHttpServer(Handler handler);

  QUrl address(const QString& path = QStringLiteral("/feed.json")) const;
  quint16 port() const { return server_.serverPort(); }

  int connectionCount() const { return connections_; }
  int requestCount() const { return static_cast<int>(requests_.size()); }
  // Clients that are still connected: a cancelled or timed-out check hangs up.
  int openConnectionCount() const;

 private:
  void accept();
  void read(QTcpSocket* client);

  Handler handler_;
  QTcpServer server_;
  int connections_ = 0;
  std::vector<QByteArray> requests_;
  std::vector<QPointer<QTcpSocket>> clients_;
};

// A complete response with a Content-Length; `extraHeaders` are whole lines ending in "\r\n".
QByteArray httpResponse(int status, const QByteArray& body, const QByteArray& extraHeaders = {});

// Handlers: send `response` and close; send nothing ever; send `response` and keep the line open.
LoopbackHttpServer::Handler answerWith(QByteArray response);
LoopbackHttpServer::Handler neverAnswer();
LoopbackHttpServer::Handler sendAndHang(QByteArray bytes);
// A redirect to `location`.
LoopbackHttpServer::Handler redirectTo(QByteArray location);
