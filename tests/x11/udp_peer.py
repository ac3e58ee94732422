#!/usr/bin/env python3
"""Another copy of the bar on the network, as far as its datagrams go.

It writes messages as the wire format lays them out (the pieces of a clipboard message, the
"@EOF" terminator, Base64 of the UTF-8 text, datagrams of at most 512 bytes) and reads what
arrives on a port of its own.

  udp_peer.py clip PORT TEXT [--quote Q] [--items ITEM...]  a clipboard message to PORT
  udp_peer.py raw PORT DATAGRAM...                           datagrams as given (UTF-8)
  udp_peer.py listen PORT SECONDS                            print each datagram received, as
                                                             JSON, until "@EOF" or SECONDS
  udp_peer.py flood PORT RATE SECONDS                        RATE datagrams a second from 40
                                                             senders, none with the terminator
"""
import base64
import json
import socket
import sys
import time

CHUNK = 512


def clip_message(text, quote='"', items=None):
    q = quote
    parts = []
    if q != '"':
        parts.append(q + q)
    parts.append(q + "MaxLines:5" + q + " ")
    parts.append(" ".join(q + i + q for i in (items or ["Action:ClipBoard"])))
    parts.append(" " + q + "Text:" + base64.b64encode(text.encode("utf-8")).decode("ascii") + q)
    parts.append(" " + q + "@EOF" + q)
    return "".join(parts).encode("utf-8")


def send(port, datagrams):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        for d in datagrams:
            s.sendto(d, ("127.0.0.1", port))


def chunks(data):
    return [data[i:i + CHUNK] for i in range(0, len(data), CHUNK)]


def main(argv):
    cmd, port = argv[1], int(argv[2])
    if cmd == "clip":
        quote, items, rest = '"', None, argv[4:]
        if rest[:1] == ["--quote"]:
            quote, rest = rest[1], rest[2:]
        if rest[:1] == ["--items"]:
            items = rest[1:]
        send(port, chunks(clip_message(argv[3], quote, items)))
    elif cmd == "raw":
        send(port, [a.encode("utf-8") for a in argv[3:]])
    elif cmd == "listen":
        deadline = time.monotonic() + float(argv[3])
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.bind(("127.0.0.1", port))
            print("ready", flush=True)
            while time.monotonic() < deadline:
                s.settimeout(max(0.01, deadline - time.monotonic()))
                try:
                    data, _ = s.recvfrom(65536)
                except socket.timeout:
                    break
                print(json.dumps({"size": len(data), "text": data.decode("utf-8", "replace")}), flush=True)
                if data[-5:-1] == b"@EOF":
                    break
    elif cmd == "flood":
        rate, seconds = int(argv[3]), float(argv[4])
        body = (b'"Title:flood" "Text:' + b"x" * 400)[:CHUNK]
        # From more senders than the receiver follows at once.
        senders = [socket.socket(socket.AF_INET, socket.SOCK_DGRAM) for _ in range(40)]
        start = time.monotonic()
        sent = 0
        while time.monotonic() - start < seconds:
            due = int((time.monotonic() - start) * rate)
            while sent < due:
                senders[sent % len(senders)].sendto(body, ("127.0.0.1", port))
                sent += 1
            time.sleep(0.001)
        for s in senders:
            s.close()
        print(sent, flush=True)
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
