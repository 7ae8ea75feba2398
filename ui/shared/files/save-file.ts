/** Hands a file the interface made to the browser as a download. */
export function saveFile(name: string, blob: Blob): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  // The download has taken the data by the time the click returns in every engine we run in;
  // the address is let go a moment later so a slow one still finds it.
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
}
