#!/usr/bin/env python3
"""Attacks a running backend from outside with what an anonymous caller can send, and checks
that it survives: deeply nested bodies, invalid text, oversized bodies, a flood of idle
connections, and integers at the edge of their range.

    tavrimo_backend serve --data DIR --listen 127.0.0.1:8799 &
    scripts/hostile-requests.py http://127.0.0.1:8799 DIR

DIR is the server's data directory (the API key is read from it). Prints one line per attack and
exits non-zero when the server stopped answering or answered wrongly.
"""
import http.client
import json
import socket
import sys
import urllib.parse


def main() -> int:
    base = urllib.parse.urlparse(sys.argv[1])
    data_dir = sys.argv[2]
    with open(f"{data_dir}/keys/api-key", encoding="utf-8") as f:
        api_key = f.read().strip()
    host, port = base.hostname, base.port
    failures = 0

    def post(path, body, headers=None, timeout=60):
        conn = http.client.HTTPConnection(host, port, timeout=timeout)
        try:
            conn.request("POST", path, body=body, headers=headers or {})
            response = conn.getresponse()
            return response.status, response.read()
        except (OSError, http.client.HTTPException) as e:
            return 0, str(e).encode()
        finally:
            conn.close()

    def health():
        conn = http.client.HTTPConnection(host, port, timeout=30)
        try:
            conn.request("GET", "/health")
            return conn.getresponse().status
        except OSError:
            return 0
        finally:
            conn.close()

    def check(name, ok, detail):
        nonlocal failures
        alive = health() == 200
        verdict = "ok" if ok and alive else "FAIL"
        if verdict == "FAIL":
            failures += 1
        print(f"{verdict:4} {name}: {detail}; health {'answers' if alive else 'DOES NOT ANSWER'}")

    gql = {"content-type": "application/json", "x-api-key": api_key}
    query = "query ($slug: String) { getPublicPortalConfig(slug: $slug) { __typename } }"
    for levels in (20000, 200000):
        body = '{"query":%s,"variables":{"slug":%s}}' % (json.dumps(query), "[" * levels + "]" * levels)
        status, answer = post("/graphql", body, gql)
        check(f"variables nested {levels} deep ({len(body)} bytes)", status == 400, f"{status} {answer[:90]!r}")

    body = json.dumps({"query": 'query { getPublicPortalConfig(slug: "\\uD800") { __typename } }'})
    status, answer = post("/graphql", body, gql)
    check("lone surrogate in a GraphQL string", status == 200 and b"surrogate" in answer, f"{status} {answer[:90]!r}")

    body = b'{"query":"query { getPublicPortalConfig(slug: \\"\xed\xa0\x80\\") { __typename } }"}'
    status, answer = post("/graphql", body, gql)
    check("invalid UTF-8 bytes in the body", status == 400, f"{status} {answer[:90]!r}")

    body = json.dumps({"query": "mutation ($n: Int) { getIntakeOcrUploadUrl(op: \"x\", size: $n) }",
                       "variables": {"n": -(2**63)}})
    status, answer = post("/graphql", body, gql)
    check("Int variable of -2^63", status in (200, 401), f"{status} {answer[:90]!r}")

    cognito = {"content-type": "application/x-amz-json-1.1",
               "x-amz-target": "AWSCognitoIdentityProviderService.InitiateAuth"}
    status, answer = post("/cognito", "[" * 30000 + "]" * 30000, cognito)
    check("user-pool body nested 30000 deep", status in (400, 413), f"{status} {answer[:90]!r}")
    status, answer = post("/cognito", '{"x":"' + "a" * (8 * 1024 * 1024) + '"}', cognito)
    check("8 MiB user-pool body", status == 413, f"{status} {answer[:60]!r}")
    status, answer = post("/graphql", '{"query":"' + "a" * (4 * 1024 * 1024) + '"}', gql)
    check("4 MiB GraphQL body", status == 413, f"{status} {answer[:60]!r}")

    # Realtime: a start message nested 30000 deep on an API-key connection.
    try:
        import base64, os
        sock = socket.create_connection((host, port), timeout=10)
        header = base64.urlsafe_b64encode(json.dumps({"host": host, "x-api-key": api_key}).encode()).decode().rstrip("=")
        key = base64.b64encode(os.urandom(16)).decode()
        sock.sendall((f"GET /graphql/realtime HTTP/1.1\r\nHost: {host}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n"
                      f"Sec-WebSocket-Protocol: graphql-ws,header-{header}\r\n\r\n").encode())
        handshake = sock.recv(4096)

        def frame(text):
            payload = text.encode()
            mask = os.urandom(4)
            head = bytes([0x81])
            n = len(payload)
            head += bytes([0x80 | 126]) + n.to_bytes(2, "big") if n >= 126 else bytes([0x80 | n])
            return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))

        sock.sendall(frame(json.dumps({"type": "connection_init"})))
        deep = '{"type":"start","id":"x","payload":{"query":"q","variables":' + "[" * 30000 + "]" * 30000 + "}}"
        sock.sendall(frame(deep))
        sock.settimeout(10)
        reply = b""
        while b"error" not in reply:
            chunk = sock.recv(65536)
            if not chunk:
                break
            reply += chunk
        sock.close()
        check("realtime start nested 30000 deep", b"101" in handshake[:20] and b"error" in reply, f"{reply[:80]!r}")
    except OSError as e:
        check("realtime start nested 30000 deep", False, str(e))

    # A flood of idle connections: health must keep answering.
    idle = []
    try:
        for _ in range(1000):
            idle.append(socket.create_connection((host, port), timeout=5))
    except OSError as e:
        print(f"     (opened {len(idle)} idle connections before: {e})")
    check(f"{len(idle)} idle connections held open", True, "health checked while they are open")
    for s in idle:
        s.close()

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
