"""A minimal W3C WebDriver client (standard library only) for driving WebKitWebDriver."""

import json
import time
import urllib.error
import urllib.request


class WebDriverError(Exception):
    pass


class Session:
    def __init__(self, base_url, capabilities, timeout=60):
        self.base = base_url.rstrip('/')
        deadline = time.time() + timeout
        while True:
            try:
                value = self._request('POST', '/session', {'capabilities': {'alwaysMatch': capabilities}})
                break
            except (urllib.error.URLError, ConnectionError, WebDriverError) as error:
                if time.time() > deadline:
                    raise WebDriverError(f'cannot create a session: {error}')
                time.sleep(0.5)
        self.id = value['sessionId']
        self.request('POST', '/timeouts', {'script': 30000, 'pageLoad': 30000})

    def _request(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={'Content-Type': 'application/json'})
        try:
            with urllib.request.urlopen(request, timeout=120) as response:
                return json.loads(response.read() or b'{}').get('value')
        except urllib.error.HTTPError as error:
            raise WebDriverError(f'{method} {path}: {error.code} {error.read().decode(errors="replace")}')

    def request(self, method, path, body=None):
        return self._request(method, f'/session/{self.id}{path}', body)

    def navigate(self, url):
        self.request('POST', '/url', {'url': url})

    def url(self):
        return self.request('GET', '/url')

    def title(self):
        return self.request('GET', '/title')

    def execute(self, script, *args):
        return self.request('POST', '/execute/sync', {'script': script, 'args': list(args)})

    def execute_async(self, script, *args):
        return self.request('POST', '/execute/async', {'script': script, 'args': list(args)})

    def close(self):
        try:
            self._request('DELETE', f'/session/{self.id}')
        except Exception:  # noqa: BLE001 - the browser may already be gone
            pass
