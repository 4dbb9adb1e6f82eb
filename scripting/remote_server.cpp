#include "scripting/remote_server.h"

#include "color/color_mgr.h"
#include "foundation/config.h"
#include "foundation/config_file.h"
#include "foundation/rgb.h"
#include "foundation/strings.h"
#include "platform/path_map.h"
#include "seams/app/app_commands.h"
#include "seams/app/document_host.h"
#include "seams/app/file_menu_host.h"
#include "view/canvas_view.h"

#include <QApplication>
#include <QPointer>
#include <QTcpSocket>

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

namespace paint {

namespace {

// The process's server, made by the first start command and kept for the rest of the run.
Server* g_server = nullptr;

std::atomic<bool> g_stopped{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");

// What the socket itself buffers of a client's input before the system's buffers (and so the
// client) are held back.
constexpr qint64 SOCKET_READ_BUFFER = 64 << 10;

const QByteArray& zero_chunk()
{
    static const QByteArray zeros(static_cast<int>(FILLER_CHUNK), '\0');
    return zeros;
}

} // namespace

Server::Server(QObject* parent) : QTcpServer(parent)
{
    connect(&idle_timer_, &QTimer::timeout, this, &Server::check_idle);
    set_idle_limit(DEFAULT_IDLE_LIMIT_MS);
}

Server::~Server()
{
    for (int i = 0; i < connections_.size(); ++i)
        connections_[i]->socket->disconnect(this);
    delete_all(connections_);
}

void Server::set_idle_limit(int ms)
{
    idle_limit_ms_ = std::max(1, ms);
    idle_timer_.start(std::clamp(idle_limit_ms_ / 4, 10, 1000));
}

void Server::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
        delete socket;
        return;
    }
    if (connections_.size() >= MAX_CLIENTS) {
        debug_print_line("remote control: more than 8 clients; the new one is closed");
        socket->abort();
        delete socket;
        return;
    }
    socket->setReadBufferSize(SOCKET_READ_BUFFER);
    connect(socket, &QTcpSocket::readyRead, this, &Server::ready_read);
    connect(socket, &QTcpSocket::disconnected, this, &Server::disconnected);
    connect(socket, &QTcpSocket::bytesWritten, this, &Server::bytes_written);
    connections_.push_back(new Connection(socket));
}

Connection* Server::find_connection(QObject* socket) const
{
    for (int i = 0; i < connections_.size(); ++i)
        if (connections_[i]->socket == socket)
            return connections_[i];
    return nullptr;
}

// ---- Signals ------------------------------------------------------------------------------------

void Server::ready_read()
{
    Connection* c = find_connection(sender());
    if (!c) {
        debug_print_line("socket error: not a client");
        if (auto* socket = qobject_cast<QTcpSocket*>(sender()))
            socket->disconnectFromHost();
        return;
    }
    if (c->closing) {
        // Nothing more is handled for a client being closed.
        c->socket->readAll();
        return;
    }
    serve(c);
}

void Server::disconnected()
{
    Connection* c = find_connection(sender());
    if (!c || c->closed)
        return;
    // Nobody waits for the answers any more: what the client sent and has not run is dropped
    // (a peer that sends a thousand dialogs and hangs up gets one).
    c->closed = true;
    c->filler_left = 0;
    c->input.clear();
    c->read_pos = 0;
    if (!c->busy)
        remove(c);
}

void Server::bytes_written(qint64)
{
    Connection* c = find_connection(sender());
    if (!c)
        return;
    note_completed(c);
    if (c->filler_left > 0) {
        pump_filler(c);
        // The requests that waited behind the filler.
        if (c->filler_left == 0 && !c->busy)
            serve(c);
    }
}

void Server::check_idle()
{
    std::vector<Connection*> snapshot;
    for (int i = 0; i < connections_.size(); ++i)
        snapshot.push_back(connections_[i]);
    for (Connection* c : snapshot) {
        // A client's own handling may have removed another; a busy one is waiting for us.
        if (connections_.index_of(c) < 0 || c->busy)
            continue;
        QTcpSocket* socket = c->socket;
        if (socket->state() == QAbstractSocket::UnconnectedState) {
            remove(c);
            continue;
        }
        if (c->since_request.elapsed() <= idle_limit_ms_ || (!c->closing && catch_up(c)))
            continue;
        // catch_up may have found the client gone, or its answers out at last.
        if (connections_.index_of(c) >= 0 && c->since_request.elapsed() > idle_limit_ms_)
            fail(c, "no request completed within the idle limit", true); // may remove c
    }
}

bool Server::catch_up(Connection* c)
{
    // This check can come before the socket's own signals, and the event loop may have been
    // held meanwhile (a long request, a script, a filter): what the client sent then, and its
    // answers not yet written, still wait in the system.  Its signals are held off (busy)
    // meanwhile: requests run from the event loop, not from here.
    const auto request_waits = [c] {
        const auto* data = reinterpret_cast<const unsigned char*>(c->input.constData()) + c->read_pos;
        return remote::parse_request(data, static_cast<std::size_t>(c->unparsed())).status !=
               remote::parse_status::need_more;
    };
    c->busy = true;
    c->socket->flush();
    do
        refill(c);
    while (!request_waits() && c->socket->waitForReadyRead(0));
    c->busy = false;
    if (c->closed) {
        remove(c);
        return false;
    }
    // A client whose answers are not all written is over the limit for not reading them.
    if (c->filler_left > 0 || c->socket->bytesToWrite() > 0 || !request_waits())
        return false;
    QMetaObject::invokeMethod(
        this,
        [this, socket = QPointer<QTcpSocket>(c->socket)] {
            if (Connection* waiting = socket ? find_connection(socket) : nullptr)
                serve(waiting);
        },
        Qt::QueuedConnection);
    return true;
}

// ---- Handling -----------------------------------------------------------------------------------

void Server::serve(Connection* c)
{
    if (c->busy)
        return;
    c->busy = true;
    try {
        while (!c->closing && !c->closed && c->filler_left == 0 && !serving_stopped()) {
            const auto* data = reinterpret_cast<const unsigned char*>(c->input.constData()) + c->read_pos;
            const remote::parse_result r = remote::parse_request(data, static_cast<std::size_t>(c->unparsed()));
            if (r.status == remote::parse_status::need_more) {
                if (!refill(c))
                    break;
                continue;
            }
            if (r.status == remote::parse_status::protocol_error)
                throw ServerError(r.reason);
            c->read_pos += static_cast<int>(r.consumed);
            handle_message(c, r.req);
            note_completed(c);
        }
    } catch (const ServerError& e) {
        fail(c, e.reason, e.drop_output);
    } catch (const std::exception& e) {
        fail(c, e.what(), false);
    } catch (const char* text) {
        fail(c, text, false);
    } catch (...) {
        fail(c, "a request failed", false);
    }
    if (c->read_pos > 0) {
        c->input.remove(0, c->read_pos);
        c->read_pos = 0;
    }
    c->busy = false;
    if (c->closed)
        remove(c);
}

bool Server::refill(Connection* c)
{
    QTcpSocket* socket = c->socket;
    if (c->read_pos > 0) {
        c->input.remove(0, c->read_pos);
        c->read_pos = 0;
    }
    const qint64 room = MAX_BUFFERED_INPUT - c->input.size();
    if (room <= 0 || !socket->isReadable() || socket->bytesAvailable() <= 0)
        return false;
    const QByteArray more = socket->read(room);
    if (more.isEmpty())
        return false;
    c->input += more;
    return true;
}

void Server::handle_message(Connection* c, const remote::request& req)
{
    if ((req.code == remote::CODE_COMMAND || req.code == remote::CODE_OPEN) && dialog_open(c))
        throw ServerError("a dialog is open");
    switch (req.code) {
    case remote::CODE_COMMAND:
        // Command ids are 16 bits, 0x8000 + n: any other n names no command.
        if (req.number >= 0 && req.number <= 0x7FFF)
            exec_command(0x8000 + req.number);
        break;
    case remote::CODE_VIEW:
        reply_view_state(c);
        break;
    case remote::CODE_OPEN:
        // The file functions take the path up to its first NUL: such a path would open another
        // file than the one sent.
        if (req.path.find('\0') != std::string::npos)
            throw ServerError("path holds a NUL byte");
        file_menu_host().open_file(platform::to_program_path(req.path));
        break;
    case remote::CODE_COLOR:
        set_color_rgb(Rgb(req.rgb[0], req.rgb[1], req.rgb[2]));
        break;
    case remote::CODE_ECHO:
        write_reply(c, remote::echo_reply());
        break;
    case remote::CODE_FILLER:
        write_reply(c, remote::filler_head(req.number));
        c->filler_left = req.number;
        pump_filler(c);
        break;
    default:
        throw ServerError("unknown code");
    }
}

void Server::reply_view_state(Connection* c)
{
    ViewState state;
    if (CanvasView* view = get_active_canvas_view2()) {
        state.x = view->center.x;
        state.y = view->center.y;
        state.scale = view->zoom;
        state.angle = view->angle;
        state.flip_h = view->hflip != 0;
        state.flip_v = view->vflip != 0;
    } else {
        state.valid = 0;
    }
    write_reply(c, remote::view_state_reply(state));
}

void Server::write_reply(Connection* c, const std::string& bytes)
{
    QTcpSocket* socket = c->socket;
    // A client that has gone gets no answer; its requests still run.
    if (c->closed || socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (socket->bytesToWrite() + static_cast<qint64>(bytes.size()) > MAX_UNSENT)
        throw ServerError("unsent output over 1 MiB", true);
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void Server::pump_filler(Connection* c)
{
    QTcpSocket* socket = c->socket;
    if (c->closed || c->closing || socket->state() != QAbstractSocket::ConnectedState) {
        c->filler_left = 0;
        return;
    }
    while (c->filler_left > 0 && socket->bytesToWrite() <= MAX_UNSENT - FILLER_CHUNK) {
        const qint64 n = std::min(c->filler_left, FILLER_CHUNK);
        socket->write(zero_chunk().constData(), n);
        c->filler_left -= n;
    }
}

void Server::note_completed(Connection* c)
{
    if (c->filler_left == 0 && c->socket->bytesToWrite() == 0)
        c->since_request.restart();
}

bool Server::dialog_open(const Connection* asking) const
{
    for (int i = 0; i < connections_.size(); ++i) {
        const Connection* other = connections_[i];
        // The asking connection is busy with this very request.
        if (other->busy && other != asking)
            return true;
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::activeModalWidget();
}

void Server::fail(Connection* c, const char* reason, bool drop_output)
{
    debug_print_line(std::string("socket error: ") + reason);
    c->closing = true;
    c->input.clear();
    c->read_pos = 0;
    c->filler_left = 0;
    // Either may report the disconnection at once, which removes a client that is not busy:
    // c is not touched afterwards.
    if (drop_output)
        c->socket->abort();
    else
        c->socket->disconnectFromHost();
}

void Server::remove(Connection* c)
{
    connections_.remove(c);
    c->socket->disconnect(this);
    c->socket->deleteLater();
    delete c;
}

// ---- The process's server -----------------------------------------------------------------------

void start_server()
{
    if (g_server)
        return;
    g_server = new Server;
    const remote_endpoint at = remote_listen_endpoint();
    if (!g_server->listen(at.address, at.port))
        debug_print_line("Could not listen");
}

Server* remote_server()
{
    return g_server;
}

void stop_serving(bool on) noexcept
{
    g_stopped.store(on, std::memory_order_relaxed);
}

bool serving_stopped() noexcept
{
    return g_stopped.load(std::memory_order_relaxed);
}

remote_endpoint remote_listen_endpoint()
{
    remote_endpoint at{QHostAddress(QHostAddress::LocalHost), DEFAULT_REMOTE_PORT};
    c_config_file* file = g_config ? g_config->main_file() : nullptr;
    if (!file)
        return at;
    const std::string address = trim(file->get_string("remote_address", "127.0.0.1"));
    QHostAddress parsed;
    if (parsed.setAddress(QString::fromStdString(address)))
        at.address = parsed;
    else
        debug_print_line("remote_address: not an address, the loopback is used: " + address);
    const int port = file->get_int_or("remote_port", DEFAULT_REMOTE_PORT);
    if (port >= 0 && port <= 65535)
        at.port = static_cast<quint16>(port);
    else
        debug_print_line("remote_port: out of range, 2222 is used");
    return at;
}

} // namespace paint
