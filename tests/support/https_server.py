"""A loopback HTTPS file server for the download tests.

Serves the files of a folder with a strong entity tag (the contents of "<name>.etag" when that
file exists, else "v1") and byte ranges guarded by If-Range. Paths starting with "/cut/" stop
after 100000 bytes of a full answer; "/lie/" answers every range with 206 under another tag;
"/redirect-http/" sends the client to plain http.

usage: https_server.py FOLDER CERT KEY PORTFILE [LOGFILE]

With LOGFILE every request's path is appended to it, a line each, as the request comes.
"""
import http.server
import os
import ssl
import sys

folder, cert, key, port_file = sys.argv[1:5]
log_file = sys.argv[5] if len(sys.argv) > 5 else None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path
        if log_file:
            with open(log_file, "a") as log:
                log.write(path + "\n")
        mode = ""
        for prefix in ("/cut/", "/lie/", "/redirect-http/"):
            if path.startswith(prefix):
                mode, path = prefix, "/" + path[len(prefix):]
        if mode == "/redirect-http/":
            self.send_response(302)
            self.send_header("Location", "http://127.0.0.1:1" + path)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        name = os.path.join(folder, os.path.basename(path))
        if not os.path.isfile(name):
            self.send_error(404)
            return
        with open(name, "rb") as f:
            body = f.read()
        tag = '"v1"'
        if os.path.isfile(name + ".etag"):
            with open(name + ".etag") as f:
                tag = f.read().strip()
        wanted = self.headers.get("Range")
        if_range = self.headers.get("If-Range")
        start = None
        if wanted and wanted.startswith("bytes=") and wanted.endswith("-"):
            if mode == "/lie/" or if_range is None or if_range == tag:
                start = int(wanted[6:-1])
        if start is not None and start < len(body):
            self.send_response(206)
            self.send_header("ETag", '"other"' if mode == "/lie/" else tag)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(body) - 1, len(body)))
            self.send_header("Content-Length", str(len(body) - start))
            self.end_headers()
            self.wfile.write(body[start:])
            return
        self.send_response(200)
        self.send_header("ETag", tag)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if mode == "/cut/":
            self.wfile.write(body[:100000])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
            return
        self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        pass  # clients that hang up (the cut downloads, refused certificates) are expected


server = Server(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(port_file + ".part", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".part", port_file)
server.serve_forever()
