#!/usr/bin/env python3
"""A small client of the remote-control port for the screen steps.

    remote_send.py <port> <request>... [--expect-close]

Every request goes out in one segment, in order; then the answers are read in order and
printed, one line each.  Requests:
    cmd:N           code 10, command 0x8000 + N (no answer)
    color:R,G,B     code 1000 (no answer)
    open:PATH       code 100 with the path in UTF-8 (no answer)
    view            code 20, sub-code 11: "view valid=V x=X y=Y scale=S angle=A flip_h=H flip_v=V"
    echo            code 10101: "echo ok"
    raw:HEX         the bytes as given (no answer)
With --expect-close the client then waits for the server to close the connection and prints
"closed"; it exits 1 when an answer is wrong or the server does not close.
"""
import socket
import struct
import sys


def frame(code, payload=b""):
    return struct.pack("<ii", 4 + len(payload), code) + payload


def main():
    port = int(sys.argv[1])
    items = [a for a in sys.argv[2:] if a != "--expect-close"]
    expect_close = "--expect-close" in sys.argv[2:]
    data = b""
    answers = []
    for item in items:
        kind, _, arg = item.partition(":")
        if kind == "cmd":
            data += frame(10, struct.pack("<i", int(arg)))
        elif kind == "color":
            data += frame(1000, bytes(int(v) for v in arg.split(",")))
        elif kind == "open":
            path = arg.encode("utf-8")
            data += frame(100, struct.pack("<i", len(path)) + path)
        elif kind == "view":
            data += frame(20, struct.pack("<i", 11))
            answers.append("view")
        elif kind == "echo":
            data += frame(10101)
            answers.append("echo")
        elif kind == "raw":
            data += bytes.fromhex(arg)
        else:
            sys.exit("unknown request " + item)

    s = socket.create_connection(("127.0.0.1", port), timeout=20)
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    s.sendall(data)

    def read(n):
        out = b""
        while len(out) < n:
            chunk = s.recv(n - len(out))
            if not chunk:
                sys.exit("the server closed the connection early")
            out += chunk
        return out

    for answer in answers:
        if answer == "echo":
            if read(8) != struct.pack("<ii", 4, 10101):
                sys.exit("a wrong echo answer")
            print("echo ok")
        else:
            length, code, sub = struct.unpack("<iii", read(12))
            if (length, code, sub) != (43, 20, 11):
                sys.exit("a wrong view answer head %r" % ((length, code, sub),))
            x, y, scale, angle, flip_h, flip_v, valid = struct.unpack("<ddddBBB", read(35))
            print("view valid=%d x=%g y=%g scale=%g angle=%g flip_h=%d flip_v=%d"
                  % (valid, x, y, scale, angle, flip_h, flip_v))
    if expect_close:
        try:
            if s.recv(1) != b"":
                sys.exit("the server answered instead of closing")
        except ConnectionResetError:
            pass
        except socket.timeout:
            sys.exit("the server did not close the connection")
        print("closed")
    s.close()


if __name__ == "__main__":
    main()
