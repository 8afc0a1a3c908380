#!/usr/bin/python3
# Logs the Wayland clipboard of the session without holding the focus and without reading it,
# through the compositor's data-control manager (zwlr_data_control_manager_v1: sway, KWin).
# Speaks the Wayland wire format itself, so it needs no binding library.
#
# Prints, with the wall-clock time in seconds, one line per selection event:
#   offer T    something was put on the clipboard
#   gone T     the clipboard was emptied
# Ends with status 2 when the compositor offers no data-control manager.
import os
import socket
import struct
import sys
import time

MANAGER = "zwlr_data_control_manager_v1"


def say(what):
    print(f"{what} {time.time():.3f}", flush=True)


class Connection:
    def __init__(self):
        name = os.environ.get("WAYLAND_DISPLAY", "wayland-0")
        path = name if name.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], name)
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2
        self.buf = b""

    def new_id(self):
        i = self.next_id
        self.next_id += 1
        return i

    def send(self, obj, opcode, payload=b""):
        self.sock.sendall(struct.pack("<II", obj, ((8 + len(payload)) << 16) | opcode) + payload)

    def events(self):
        while True:
            while len(self.buf) >= 8:
                obj, word = struct.unpack_from("<II", self.buf)
                size = word >> 16
                if len(self.buf) < size:
                    break
                body = self.buf[8:size]
                self.buf = self.buf[size:]
                yield obj, word & 0xFFFF, body
            data = self.sock.recv(65536)
            if not data:
                return
            self.buf += data


def string_arg(s):
    b = s.encode() + b"\0"
    return struct.pack("<I", len(b)) + b + b"\0" * (-len(b) % 4)


def read_string(body, at):
    (n,) = struct.unpack_from("<I", body, at)
    s = body[at + 4:at + 4 + n - 1].decode(errors="replace")
    return s, at + 4 + n + (-n % 4)


def main():
    c = Connection()
    registry = c.new_id()
    c.send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
    done = c.new_id()
    c.send(1, 0, struct.pack("<I", done))  # wl_display.sync
    globals_ = {}
    seat = manager = device = None
    current = 0  # the offer object of the present selection
    for obj, op, body in c.events():
        if obj == 1 and op == 0:  # wl_display.error(object, code, message)
            msg, _ = read_string(body, 8)
            sys.exit(f"wayland error: {msg}")
        if obj == registry and op == 0:  # wl_registry.global
            (name,) = struct.unpack_from("<I", body)
            iface, at = read_string(body, 4)
            (version,) = struct.unpack_from("<I", body, at)
            globals_.setdefault(iface, (name, version))
        elif obj == done and op == 0:  # the sync callback: every global is known
            if MANAGER not in globals_ or "wl_seat" not in globals_:
                print(f"no {MANAGER}", file=sys.stderr)
                sys.exit(2)
            seat, manager, device = c.new_id(), c.new_id(), c.new_id()
            for iface, new in (("wl_seat", seat), (MANAGER, manager)):
                name, _ = globals_[iface]
                c.send(registry, 0, struct.pack("<I", name) + string_arg(iface) + struct.pack("<II", 1, new))
            c.send(manager, 1, struct.pack("<II", device, seat))  # get_data_device
            say("ready")
        elif device is not None and obj == device:
            if op == 1:  # selection(offer or null)
                (offer,) = struct.unpack_from("<I", body)
                say("offer" if offer else "gone")
                if current and current != offer:
                    c.send(current, 1)  # the old offer's destroy
                current = offer
            elif op == 2:  # finished: the device is no longer valid
                sys.exit("the data-control device was finished")


if __name__ == "__main__":
    main()
