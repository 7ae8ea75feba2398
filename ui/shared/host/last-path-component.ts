/**
 * The last component of a path in either separator style: trailing "/" and
 * "\" are removed first; a path without separators is returned whole.
 *
 * @example lastPathComponent('C:\\scans\\a.pdf') // 'a.pdf'
 */
export function lastPathComponent(path: string): string {
  const trimmed = path.replace(/[/\\]+$/, '');
  const cut = Math.max(trimmed.lastIndexOf('/'), trimmed.lastIndexOf('\\'));
  return cut < 0 ? trimmed : trimmed.slice(cut + 1);
}
