/**
 * Avatar initials of a login id: letters A–Z/a–z of the part before the
 * first "@"; two or more give the first two upper-cased, one gives it,
 * none gives "••".
 */
export function initialsOf(loginId: string): string {
  const local = loginId.split('@')[0] ?? '';
  const letters = local.replace(/[^A-Za-z]/g, '');
  if (letters.length === 0) return '••';
  return letters.slice(0, 2).toUpperCase();
}
