"""A small HTTP server on loopback for the update check tests.

GET /<name>/update.php answers with the file <folder>/<name>; a few names behave
differently (see ANSWERS). Prints the port on the first line, then one line per request.
"""
import http.server
import os
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    # HTTP/1.0: the connection closes after each answer, so an answer without a
    # Content-Length ends where the connection does.
    protocol_version = "HTTP/1.0"

    def log_message(self, fmt, *args):
        pass

    def send_body(self, body, length=True, status=200):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        print(self.path, flush=True)
        parts = self.path.strip("/").split("/")
        if len(parts) != 2 or parts[1] != "update.php":
            self.send_error(404)
            return
        name = parts[0]
        newer = b"[10]\r\nVersion=2099.1\r\nDLink=http://dl.example.com/big\r\n"
        if name == "slow":
            time.sleep(4)
            self.send_body(b"[10]\r\nVersion=2099.1\r\n")
        elif name == "big":
            self.send_body(newer * (2 * 1024 * 1024 // len(newer)))
        elif name == "big-streamed":
            self.send_response(200)
            self.end_headers()
            try:
                for _ in range(2048):
                    self.wfile.write(newer * 20)
            except OSError:
                pass  # the client gave up, as it should
        elif name == "redirect":
            self.send_response(302)
            self.send_header("Location", "/newer/update.php")
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            path = os.path.join(sys.argv[1], name)
            if not os.path.isfile(path):
                self.send_error(404)
                return
            with open(path, "rb") as f:
                self.send_body(f.read())


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
