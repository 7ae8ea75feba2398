// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { BridgeProvider } from '../../shared/host/bridge-context';
import { webBridge, type DesktopBridge, type WatchedFile } from '../../shared/host/desktop-bridge';
import WatchedFolderPanel from './watched-folder-panel';
import type { WatchedFolderData } from './watched-folder-data';

afterEach(cleanup);

const noPause = async () => undefined;

function desktop(overrides: Partial<DesktopBridge> = {}) {
  let announce: ((f: WatchedFile) => void) | null = null;
  const reads: string[] = [];
  const bridge: DesktopBridge = {
    ...webBridge,
    isDesktop: true,
    getWatchedFolder: async () => '/scans',
    onWatchedFile: (h) => {
      announce = h;
      return () => undefined;
    },
    readWatchedFile: async (path) => {
      reads.push(path);
      if (path.endsWith('gone.pdf')) throw 'No such file';
      return { base64: 'AAEC', contentType: 'application/pdf' };
    },
    ...overrides,
  };
  const send = (path: string) => {
    if (!announce) throw new Error('not listening yet');
    announce({ path, name: path.split('/').pop() ?? path });
  };
  return { bridge, reads, announce: send };
}

const data: WatchedFolderData = {
  knownHashes: async () => new Set(),
  targets: async () => [
    {
      workOrderId: 'w1',
      requestId: 'r1',
      requestLabel: 'REQ-2024-0001',
      requestSubtitle: 'Police logs',
    },
  ],
  upload: vi.fn(async () => ({ id: 'f', state: 'x' })),
};

it('lists a file announced twice once and checks it once', async () => {
  const d = desktop();
  render(
    <BridgeProvider bridge={d.bridge}>
      <WatchedFolderPanel backendConfigured data={data} settlePause={noPause} />
    </BridgeProvider>,
  );
  await screen.findByRole('button', { name: 'Watched folder' });
  await waitFor(() => d.announce('/scans/a.pdf'));
  d.announce('/scans/a.pdf');
  await screen.findByRole('combobox', { name: 'Attach a.pdf to request' });
  expect(screen.getAllByRole('listitem')).toHaveLength(1);
  // One check: read until two reads agree.
  expect(d.reads).toEqual(['/scans/a.pdf', '/scans/a.pdf']);
});

it('waits for a scan still being written and uploads the hash of the bytes it sends', async () => {
  const stages = ['', 'JVBERi0x', 'JVBERi0xLjQgcDE=', 'JVBERi0xLjQgcDE='];
  let n = 0;
  const upload = vi.fn(async () => ({ id: 'f', state: 'x' }));
  const d = desktop({
    readWatchedFile: async () => ({
      base64: stages[Math.min(n++, stages.length - 1)] ?? '',
      contentType: 'application/pdf',
    }),
  });
  render(
    <BridgeProvider bridge={d.bridge}>
      <WatchedFolderPanel backendConfigured data={{ ...data, upload }} settlePause={noPause} />
    </BridgeProvider>,
  );
  await screen.findByRole('button', { name: 'Watched folder' });
  await waitFor(() => d.announce('/scans/scan.pdf'));
  const select = await screen.findByRole('combobox', { name: 'Attach scan.pdf to request' });
  await screen.findByRole('option', { name: 'REQ-2024-0001 — Police logs' });
  fireEvent.change(select, { target: { value: 'w1' } });
  fireEvent.click(screen.getByRole('button', { name: 'Upload selected' }));
  await screen.findByText('Uploaded');
  const finished = Uint8Array.from(atob('JVBERi0xLjQgcDE='), (c) => c.charCodeAt(0));
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', finished));
  const hex = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
  expect(upload).toHaveBeenCalledTimes(1);
  const [, , bytes, , hash] = upload.mock.calls[0] as unknown as [
    unknown,
    string,
    Uint8Array,
    string,
    string,
  ];
  expect(Array.from(bytes)).toEqual(Array.from(finished));
  expect(hash).toBe(hex);
});

it('lets a vanished file be chosen but shows the fallback note when its upload fails', async () => {
  const d = desktop();
  render(
    <BridgeProvider bridge={d.bridge}>
      <WatchedFolderPanel backendConfigured data={data} settlePause={noPause} />
    </BridgeProvider>,
  );
  await screen.findByRole('button', { name: 'Watched folder' });
  await waitFor(() => d.announce('/scans/gone.pdf'));
  const select = await screen.findByRole('combobox', { name: 'Attach gone.pdf to request' });
  await screen.findByRole('option', { name: 'REQ-2024-0001 — Police logs' });
  fireEvent.change(select, { target: { value: 'w1' } });
  fireEvent.click(screen.getByRole('button', { name: 'Upload selected' }));
  const failed = await screen.findByText('Failed');
  expect(failed.getAttribute('title')).toBe('Upload failed — try again from the responder screen.');
});

it('shows the fallback text when the host refuses a folder', async () => {
  const d = desktop({
    getWatchedFolder: async () => null,
    pickDirectory: async () => ['/vanished'],
    setWatchedFolder: async () => Promise.reject('folder does not exist'),
  });
  render(
    <BridgeProvider bridge={d.bridge}>
      <WatchedFolderPanel backendConfigured data={data} settlePause={noPause} />
    </BridgeProvider>,
  );
  fireEvent.click(await screen.findByRole('button', { name: 'Watched folder' }));
  fireEvent.click(screen.getByRole('button', { name: 'Choose folder' }));
  expect((await screen.findByRole('alert')).textContent).toBe(
    "That folder couldn't be watched. Pick another.",
  );
});

it('renders nothing with the web bridge', () => {
  const { container } = render(<WatchedFolderPanel backendConfigured data={data} />);
  expect(container.innerHTML).toBe('');
});
