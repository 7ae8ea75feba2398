import { expect, it } from 'vitest';
import { lastPathComponent } from './last-path-component';

it.each([
  ['/home/clerk/scans/letter.pdf', 'letter.pdf'],
  ['C:\\scans\\a.pdf', 'a.pdf'],
  ['/mixed\\path/b.txt', 'b.txt'],
  ['/scans/', 'scans'],
  ['/scans//\\', 'scans'],
  ['plain.txt', 'plain.txt'],
  ['/', ''],
  ['', ''],
])('%s → %s', (path, name) => {
  expect(lastPathComponent(path)).toBe(name);
});
