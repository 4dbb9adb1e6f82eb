// The remote-control server: a TCP port through which other programs on this machine run
// commands by number, ask where the active view looks, open files, set the active colour and
// test the link (the protocol is scripting/remote_protocol.h).
//
// The port opens when command 36938 runs `start_server`, once, and stays open for the rest of
// the run.  It listens on the address and port of the main settings file's keys
// "remote_address" (default 127.0.0.1, the loopback only; "0.0.0.0" is every IPv4 address) and
// "remote_port" (default 2222; 0 lets the system choose).
//
// Everything runs on the GUI thread from Qt's event loop; each request is performed through
// the same entry points menus and scripts use (the command dispatcher, the application's file
// opening, the colour model, the active canvas view).  Every client is bounded: at most
// MAX_CLIENTS at once, frames of at most 1 MiB, at most MAX_UNSENT bytes of unsent output (the
// filler of code 10102 is written as the socket drains), and a client that completes no request
// within the idle limit is closed, whether it sent nothing, a trickle or an unfinished frame, or
// does not read its answer (a request is complete once it ran and its answer went out whole).
// A protocol error closes its client with "socket error" and the reason on the debug output; no
// message box.
//
// The idle limit counts from when a request arrived, not from when the server came to read it:
// while the event loop is held (a long request, a script, a filter), a client's bytes wait in
// the system, so a client found over the limit has them read first, and one with a whole
// request waiting is served rather than closed.
//
// A request's command may run a nested event loop (a dialog): its connection is busy until the
// request returns, and is not timed out meanwhile; a signal re-entering for it returns at once
// and the requests buffered meanwhile run afterwards, in order.  A client that has closed gets
// nothing more run: what it sent and the server has not run yet is dropped (its record goes
// once its running request returns).  While a request of the port runs such a loop, or any
// modal dialog is open, a request that runs a command or opens a file (either may open a
// dialog) is a protocol error: the port never stacks dialogs.  Once the program is asked to
// end (stop_serving), no further request runs.
#pragma once

#include "foundation/ptrvector.h"
#include "scripting/remote_protocol.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

#include <string>

class QTcpSocket;

namespace paint {

// Marks a protocol error; the reason goes to the debug output.
class ServerError {
public:
    explicit ServerError(const char* reason, bool drop_output = false) : reason(reason), drop_output(drop_output) {}
    const char* reason;
    // The client is dropped at once with its unsent output (else its unsent replies go first).
    bool drop_output;
};

// The bounds of a client.
constexpr int MAX_CLIENTS = 8;
constexpr qint64 MAX_UNSENT = 1 << 20;
constexpr int DEFAULT_IDLE_LIMIT_MS = 30000;
// The filler is written in chunks of this size as the socket drains.
constexpr qint64 FILLER_CHUNK = 64 << 10;
// The bytes of a client's input the server holds at most: one whole frame and some more.
constexpr qint64 MAX_BUFFERED_INPUT = remote::MAX_FRAME_LENGTH + 4 + (64 << 10);

// One accepted client.  The socket is a child of the server; the record and its socket go when
// the client has closed and is not being handled.
class Connection {
public:
    explicit Connection(QTcpSocket* socket) : socket(socket) { since_request.start(); }

    QTcpSocket* socket;
    // Received and not yet handled, from `read_pos` on.
    QByteArray input;
    int read_pos = 0;
    // Zero bytes of a filler reply still to write.
    qint64 filler_left = 0;
    // A request of this client is running.
    bool busy = false;
    // The server is closing the client (a protocol error, the idle limit): nothing more of its
    // input is handled.
    bool closing = false;
    // The socket has disconnected: nothing more of its input runs, and the record goes when the
    // client is no longer busy.
    bool closed = false;
    // Since the client connected or its last request completed.
    QElapsedTimer since_request;

    qint64 unparsed() const { return input.size() - read_pos; }
};

class Server : public QTcpServer {
    Q_OBJECT
public:
    explicit Server(QObject* parent = nullptr);
    ~Server() override;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // How long a client that is not busy may go without completing a request.
    void set_idle_limit(int ms);
    int idle_limit() const { return idle_limit_ms_; }

    // The clients being served, in order of arrival.
    const ptrvector<Connection>& connections() const { return connections_; }

protected:
    void incomingConnection(qintptr descriptor) override;

private slots:
    void ready_read();
    void disconnected();
    void bytes_written(qint64 bytes);
    void check_idle();

private:
    Connection* find_connection(QObject* socket) const;
    // Handles every complete request buffered for the client, in order; returns at once while
    // the client is busy.
    void serve(Connection* c);
    // Moves what the socket holds into the client's input, at most up to the input bound;
    // false when nothing came.
    bool refill(Connection* c);
    // Reads what the system holds for a client found over the idle limit; true when a whole
    // request (or a broken one) waits in its input, to be handled rather than timed out.
    bool catch_up(Connection* c);
    // Performs one request.
    void handle_message(Connection* c, const remote::request& req);
    void reply_view_state(Connection* c);
    // Queues a reply; past MAX_UNSENT raises a ServerError that drops the client.
    void write_reply(Connection* c, const std::string& bytes);
    // Writes filler as far as the unsent bound allows; afterwards serves the buffered input.
    void pump_filler(Connection* c);
    // Restarts the client's clock once its requests have run and their answers went out whole.
    void note_completed(Connection* c);
    // Whether a request of the asking client that may open a dialog must be refused: a request
    // of another client is running (inside its dialog), or a modal dialog is open.
    bool dialog_open(const Connection* asking) const;
    // Writes the reason to the debug output and closes the client.
    void fail(Connection* c, const char* reason, bool drop_output);
    // Deletes the record and, deferred, its socket.
    void remove(Connection* c);

    ptrvector<Connection> connections_;
    int idle_limit_ms_ = DEFAULT_IDLE_LIMIT_MS;
    QTimer idle_timer_;
};

// Opens the port (settings-block command 36938): the first call makes the process's server and
// listens; a failed listen writes "Could not listen" to the debug output and is not tried
// again.  Later calls do nothing.
void start_server();
// The process's server; null before start_server.
Server* remote_server();
// While on, no further request runs, whatever the clients have sent.  The program turns it on
// when a termination signal asks it to end; safe to call from a signal handler.
void stop_serving(bool on) noexcept;
bool serving_stopped() noexcept;

// Where the server listens, from the main settings file (the defaults without settings or for
// a value that is no address or port, with a debug line).
struct remote_endpoint {
    QHostAddress address;
    quint16 port;
};
remote_endpoint remote_listen_endpoint();

constexpr quint16 DEFAULT_REMOTE_PORT = 2222;

} // namespace paint
