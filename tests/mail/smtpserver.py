#!/usr/bin/python3
"""A loopback SMTP server for the mail tests (aiosmtpd).

Usage: smtpserver.py PORT FOLDER

Listens on 127.0.0.1:PORT only. Every accepted message is written as
FOLDER/<n>.eml (the DATA exactly as received) with FOLDER/<n>.env beside it
(line 1 the envelope sender, then one envelope recipient a line). A recipient
whose local part starts with "reject" is refused with 550. Prints "READY" once
it accepts connections and runs until it is terminated.
"""
import os
import signal
import sys
import threading

from aiosmtpd.controller import Controller


class Handler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("reject"):
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".env", "w") as f:
            f.write(envelope.mail_from + "\n")
            for r in envelope.rcpt_tos:
                f.write(r + "\n")
        os.rename(base + ".eml.part", base + ".eml")
        return "250 Message accepted for delivery"


def main():
    port = int(sys.argv[1])
    folder = sys.argv[2]
    controller = Controller(Handler(folder), hostname="127.0.0.1", port=port, decode_data=False)
    controller.start()
    print("READY", flush=True)
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: done.set())
    signal.signal(signal.SIGINT, lambda *a: done.set())
    done.wait()
    controller.stop()


if __name__ == "__main__":
    main()
