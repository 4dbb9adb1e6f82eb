#!/usr/bin/env python3
"""Queues a long run of requests on the program's command port and keeps the connection open.

    queued_requests.py <port> <ready file>

Connects to 127.0.0.1:<port> (waiting up to ten seconds for the port to open), sends 1,000
pairs of requests that each keep the program busy for a while (a new layer, select all: about
40 seconds in all), and once the program has read them all (none of their bytes left in the
receive queue of its socket) writes "taken" to the ready file. The connection stays open, so
the requests are still the program's to run, until the program closes it or a minute passes.
"""
import socket
import struct
import sys
import time

NEW_LAYER = 34049 - 0x8000
SELECT_ALL = 34305 - 0x8000


def command(n):
    # Length (code and payload), code 10, the command number.
    return struct.pack("<iii", 8, 10, n)


def unread_by_program(port, client_port):
    """The bytes the program has not read yet on the connection from client_port, or None."""
    with open("/proc/net/tcp") as table:
        next(table)
        for line in table:
            fields = line.split()
            local, remote, queues = fields[1], fields[2], fields[4]
            if int(local.split(":")[1], 16) == port and int(remote.split(":")[1], 16) == client_port:
                return int(queues.split(":")[1], 16)
    return None


def main():
    port, ready = int(sys.argv[1]), sys.argv[2]
    deadline = time.time() + 10
    while True:
        try:
            connection = socket.create_connection(("127.0.0.1", port))
            break
        except OSError:
            if time.time() > deadline:
                sys.exit("the command port did not open")
            time.sleep(0.1)
    connection.sendall((command(NEW_LAYER) + command(SELECT_ALL)) * 1000)
    client_port = connection.getsockname()[1]
    deadline = time.time() + 30
    while unread_by_program(port, client_port) != 0:
        if time.time() > deadline:
            sys.exit("the program did not read the requests")
        time.sleep(0.05)
    with open(ready, "w") as out:
        out.write("taken\n")
    connection.settimeout(60)
    try:
        while connection.recv(4096):
            pass
    except OSError:
        pass


main()
