/** "<base> (redacted)<extension>", or "<base> (redacted).png" for the picture copies. */
export function redactedCopyName(name: string, picture: boolean): string {
  const dot = name.lastIndexOf('.');
  const hasExtension = dot > 0;
  const base = hasExtension ? name.slice(0, dot) : name;
  const extension = hasExtension ? name.slice(dot) : '';
  return picture ? `${base} (redacted).png` : `${base} (redacted)${extension}`;
}
