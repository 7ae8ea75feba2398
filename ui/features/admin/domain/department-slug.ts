/** A department's e-mail keyword, derived from its name. */

export function slugFromName(name: string): string {
  return name
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
}

/** The slug, with -2, -3 … appended when another department already uses it; null when empty. */
export function uniqueSlug(name: string, taken: readonly string[]): string | null {
  const base = slugFromName(name);
  if (base === '') return null;
  const used = new Set(taken);
  if (!used.has(base)) return base;
  for (let n = 2; ; n++) {
    const candidate = `${base}-${n}`;
    if (!used.has(candidate)) return candidate;
  }
}
