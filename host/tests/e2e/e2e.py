"""Drives tavrimo_shell through WebKitWebDriver: the interface loads, deep paths reload into it,
every command answers good and bad arguments from the page, the watched folder announces new
files and refuses outside ones, and a notification reaches the daemon on the session bus."""

import base64
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import Session  # noqa: E402

WORK = os.environ['TAVRIMO_E2E_WORK']
SHELL = os.environ['TAVRIMO_SHELL_BIN']
failures = []


def check(name, condition, detail=''):
    print(('ok   ' if condition else 'FAIL ') + name + ('' if condition else f'  -- {detail}'))
    if not condition:
        failures.append(name)


INVOKE = """
const [command, args, done] = arguments;
window.__TAVRIMO_HOST__.invoke(command, args).then(
  (value) => done({ ok: true, value: value === undefined ? null : value }),
  (error) => done({ ok: false, error: error, isText: typeof error === 'string' }));
"""


def invoke(session, command, args=None):
    return session.execute_async(INVOKE, command, {} if args is None else args)


def expect_ok(session, name, command, args=None, value=None):
    answer = invoke(session, command, args)
    check(name, answer.get('ok') is True and answer.get('value') == value, answer)
    return answer


def expect_error(session, name, command, args, *fragments):
    answer = invoke(session, command, args)
    error = answer.get('error') or ''
    check(name, answer.get('ok') is False and answer.get('isText') and all(f in error for f in fragments), answer)


def wait_for(predicate, timeout=60.0):
    # An upper bound only: a sanitized host on a busy machine can take many seconds, and a
    # condition that holds returns at once.
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    return predicate()


def listen(session, event):
    session.execute("""
      window.__seen = window.__seen || {};
      const name = arguments[0];
      window.__seen[name] = [];
      window.__TAVRIMO_HOST__.listen(name, (payload) => window.__seen[name].push(payload));
    """, event)


def seen(session, event):
    return session.execute('return (window.__seen && window.__seen[arguments[0]]) || [];', event)


def test_loading(session):
    wait_for(lambda: session.execute("return !!document.querySelector('#root > *');"))
    check('interface loads from the asset scheme', session.url() == 'tavrimo://localhost/', session.url())
    check('document title', session.title() == 'Tavrimo Desktop', session.title())
    check('the interface rendered', session.execute("return !!document.querySelector('#root > *');"))
    check('command channel injected', session.execute('return typeof window.__TAVRIMO_HOST__.invoke;') == 'function')
    session.navigate('tavrimo://localhost/requests/0c4f2a')
    wait_for(lambda: session.execute("return !!document.querySelector('#root > *');"))
    check('reload at a deep path shows the interface',
          session.execute("return location.pathname + '|' + !!document.querySelector('#root > *');")
          == '/requests/0c4f2a|true')
    session.navigate('tavrimo://localhost/dashboard/')
    check('reload at /dashboard/ shows the interface',
          wait_for(lambda: session.execute("return !!document.querySelector('#root > *');")))
    check('page is a secure context (Web Crypto)', session.execute('return window.isSecureContext && !!crypto.subtle;'))


def test_dispatcher(session):
    expect_error(session, 'unknown command is refused', 'shell_format_disk', {}, 'shell_format_disk')
    expect_error(session, 'arguments must be an object', 'shell_notify', [1, 2], 'shell_notify')


def test_notify_and_tray(session):
    expect_ok(session, 'shell_notify shows a notification', 'shell_notify',
              {'title': 'Deadline overdue', 'body': 'E2E body REQ-2025-0001', 'deepLink': None})
    log = os.path.join(WORK, 'notify.log')
    reached = wait_for(lambda: 'E2E body REQ-2025-0001' in open(log, errors='replace').read())
    check('notification reached the daemon on the session bus', reached)
    expect_ok(session, 'shell_notify with a deep link', 'shell_notify', {'title': 't', 'body': 'b', 'deepLink': '/x'})
    expect_error(session, 'shell_notify without body', 'shell_notify', {'title': 't'}, 'body', 'shell_notify')
    expect_error(session, 'shell_notify with a number title', 'shell_notify', {'title': 3, 'body': 'b'},
                 'title', 'shell_notify')

    expect_ok(session, 'shell_set_tray count 3', 'shell_set_tray', {'count': 3, 'tooltip': None})
    state = invoke(session, 'automation_tray_state')['value']
    check('tray title reads 3, tooltip falls back to Tavrimo', state['title'] == '3' and state['tooltip'] == 'Tavrimo',
          state)
    expect_ok(session, 'shell_set_tray count 0', 'shell_set_tray', {'count': 0, 'tooltip': 'Tavrimo — all on track'})
    state = invoke(session, 'automation_tray_state')['value']
    check('count 0 removes the title', state['title'] == '' and state['tooltip'] == 'Tavrimo — all on track', state)
    for bad in (-1, 1.5, '3', None, 4294967296):
        expect_error(session, f'shell_set_tray refuses count {bad!r}', 'shell_set_tray', {'count': bad},
                     'count', 'shell_set_tray')


GLANCE = {
    'counts': {'ok': 1, 'warn': 1, 'over': 0},
    'next': [
        {'requestId': 'r1', 'label': 'REQ-2025-0001 — Ada', 'dueDate': '2025-03-01', 'light': 'warn'},
        {'requestId': 'r2', 'label': 'REQ-2025-0002 — Bo', 'dueDate': '2025-03-04', 'light': 'ok'},
    ],
}


def test_glance(session):
    empty = invoke(session, 'automation_tray_state')['value']['menu']
    check('fixed menu before any glance', [e.get('id') for e in empty] == ['open', 'glance', 'quit'], empty)
    expect_ok(session, 'shell_show_glance accepts a snapshot', 'shell_show_glance',
              {'snapshotJson': json.dumps(GLANCE)})
    menu = invoke(session, 'automation_tray_state')['value']['menu']
    texts = [e.get('text') for e in menu if 'text' in e]
    check('menu lists the deadlines', texts == ['Open Tavrimo', "Today's deadlines", 'At risk — REQ-2025-0001 — Ada',
                                                'On track — REQ-2025-0002 — Bo', 'Quit'], texts)
    bad = json.loads(json.dumps(GLANCE))
    bad['next'][1]['light'] = 'late'
    expect_error(session, 'unknown light refused', 'shell_show_glance', {'snapshotJson': json.dumps(bad)},
                 "glance line has unknown light 'late'")
    menu_after = invoke(session, 'automation_tray_state')['value']['menu']
    check('a refused glance keeps the menu', menu_after == menu, menu_after)
    expect_error(session, 'snapshot without counts refused', 'shell_show_glance',
                 {'snapshotJson': json.dumps({'next': []})}, 'counts')
    expect_error(session, 'snapshotJson missing', 'shell_show_glance', {}, 'snapshotJson', 'shell_show_glance')

    listen(session, 'shell://deep-link')
    expect_ok(session, 'choose a deadline line', 'automation_choose_tray_item', {'id': 'deadline:r2'})
    expect_ok(session, "choose Today's deadlines", 'automation_choose_tray_item', {'id': 'glance'})
    expect_ok(session, 'choose a deadline no longer in the glance', 'automation_choose_tray_item',
              {'id': 'deadline:gone'})
    links = wait_for(lambda: len(seen(session, 'shell://deep-link')) >= 2 and seen(session, 'shell://deep-link'))
    time.sleep(0.5)
    links = seen(session, 'shell://deep-link')
    check('deep links reach the page', links == ['/requests/r2', '/dashboard'], links)


def test_watched_folder(session):
    folder = os.path.join(WORK, 'scans')
    os.makedirs(os.path.join(folder, 'sub'))
    plain = os.path.join(WORK, 'not-a-folder.txt')
    open(plain, 'w').write('x')
    config = os.path.join(os.environ['XDG_CONFIG_HOME'], 'org.tavrimo.desktop', 'watched-folder.json')

    expect_ok(session, 'no folder configured at first', 'shell_watched_folder', None, None)
    expect_error(session, 'a file is not a folder', 'shell_set_watched_folder', {'path': plain},
                 'watched path is not a directory')
    expect_error(session, 'set without path', 'shell_set_watched_folder', {}, 'path', 'shell_set_watched_folder')
    expect_error(session, 'read before configuring', 'shell_read_watched_file', {'path': plain},
                 'no watched folder configured')
    expect_ok(session, 'set the watched folder', 'shell_set_watched_folder', {'path': folder})
    check('configuration file written', open(config).read() == json.dumps({'path': folder}, separators=(',', ':')),
          open(config).read())
    expect_ok(session, 'shell_watched_folder answers it', 'shell_watched_folder', None, folder)

    listen(session, 'shell://watched-file')
    scan = os.path.join(folder, 'SCAN-0001.PDF')
    payload = b'%PDF-1.4 e2e ' + bytes(range(256)) * 4
    with open(scan, 'wb') as out:
        out.write(payload)
    with open(os.path.join(folder, 'sub', 'nested.pdf'), 'wb') as out:
        out.write(b'nested')
    announced = wait_for(lambda: scan in seen(session, 'shell://watched-file'))
    check('a new file is announced', announced, seen(session, 'shell://watched-file'))
    check('files in sub-folders are not announced',
          not any('nested' in p for p in seen(session, 'shell://watched-file')), seen(session, 'shell://watched-file'))

    answer = invoke(session, 'shell_read_watched_file', {'path': scan})
    check('read a watched file', answer.get('ok') and base64.b64decode(answer['value']['base64']) == payload
          and answer['value']['contentType'] == 'application/pdf', answer.get('error'))
    expect_error(session, 'outside file refused', 'shell_read_watched_file', {'path': '/etc/passwd'},
                 'file is outside the watched folder')
    expect_error(session, 'sub-folder file refused', 'shell_read_watched_file',
                 {'path': os.path.join(folder, 'sub', 'nested.pdf')}, 'file is outside the watched folder')
    expect_error(session, 'missing file', 'shell_read_watched_file', {'path': os.path.join(folder, 'nope.pdf')},
                 'file not found')
    os.symlink('/etc/passwd', os.path.join(folder, 'link.txt'))
    expect_error(session, 'link to the outside refused', 'shell_read_watched_file',
                 {'path': os.path.join(folder, 'link.txt')}, 'file is outside the watched folder')

    expect_ok(session, 'clear the watched folder', 'shell_clear_watched_folder')
    check('cleared configuration holds null', open(config).read() == '{"path":null}', open(config).read())
    expect_ok(session, 'shell_watched_folder answers null after clearing', 'shell_watched_folder', None, None)
    before = len(seen(session, 'shell://watched-file'))
    open(os.path.join(folder, 'after-clear.txt'), 'w').write('x')
    time.sleep(1.0)
    check('no events after clearing', len(seen(session, 'shell://watched-file')) == before)


def test_directory_picker(session):
    # The picker answers when its dialog closes; here it is only checked to be wired to the page.
    check('directory picker command exists', session.execute(
        "return typeof window.__TAVRIMO_HOST__.invoke('dialog_pick_directory', {title: 5}).catch(e => e);")
        == 'object')
    answer = invoke(session, 'dialog_pick_directory', {'title': 5})
    check('picker title must be text', answer.get('ok') is False and 'title' in answer.get('error', ''), answer)


SHARED_FLAG = "return window.sessionStorage.getItem('tavrimo.kioskShared');"


def test_personal_computer(session):
    check('a computer not marked as shared leaves the session flag unset', session.execute(SHARED_FLAG) is None,
          session.execute(SHARED_FLAG))


def test_shared_desk(driver_url):
    """A run marked as a shared front-desk computer flags every page's session before the
    interface's own scripts run, including after a reload at a deep path."""
    session = Session(driver_url, {'webkitgtk:browserOptions': {
        'binary': SHELL, 'args': ['--automation', '--shared-desk']}})
    try:
        wait_for(lambda: session.execute("return !!document.querySelector('#root > *');"))
        check('--shared-desk flags the session as shared', session.execute(SHARED_FLAG) == '1',
              session.execute(SHARED_FLAG))
        session.navigate('tavrimo://localhost/review')
        wait_for(lambda: session.execute("return !!document.querySelector('#root > *');"))
        check('the flag holds after a reload', session.execute(SHARED_FLAG) == '1', session.execute(SHARED_FLAG))
    finally:
        session.close()


def main():
    session = Session(sys.argv[1], {'webkitgtk:browserOptions': {'binary': SHELL, 'args': ['--automation']}})
    try:
        for test in (test_loading, test_personal_computer, test_dispatcher, test_notify_and_tray, test_glance,
                     test_watched_folder, test_directory_picker):
            try:
                test(session)
            except Exception as error:  # noqa: BLE001 - report and go on with the next group
                check(f'{test.__name__} ran', False, repr(error))
    finally:
        session.close()
    try:
        test_shared_desk(sys.argv[1])
    except Exception as error:  # noqa: BLE001
        check('test_shared_desk ran', False, repr(error))
    print(f'{len(failures)} failure(s)')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
