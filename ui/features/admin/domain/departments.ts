/** The checks and wording of department changes. */
import { uniqueSlug } from './department-slug';
import { nounFor } from '../../../domain/plural';

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export type DepartmentEdit =
  | { ok: true; name: string; slug: string; intakeEmail: string | null }
  | { ok: false; error: string };

/**
 * A department's new name and intake email, with the keyword recomputed from
 * the name; `otherSlugs` are the keywords of every other department.
 */
export function checkDepartmentEdit(
  name: string,
  intakeEmail: string,
  otherSlugs: readonly string[],
): DepartmentEdit {
  const trimmed = name.trim();
  if (trimmed === '') return { ok: false, error: "department name can't be blank" };
  const email = intakeEmail.trim();
  if (email !== '' && !EMAIL.test(email))
    return { ok: false, error: 'intake email must be a valid email address (or left blank)' };
  const slug = uniqueSlug(trimmed, otherSlugs);
  if (slug === null) return { ok: false, error: 'name must contain letters or digits' };
  return { ok: true, name: trimmed, slug, intakeEmail: email === '' ? null : email };
}

/** Why a department with routed work cannot go; null when it has none. */
export function deleteRefusal(name: string, workOrders: number): string | null {
  if (workOrders === 0) return null;
  return `"${name}" still has ${workOrders} open ${nounFor(workOrders, 'work order', 'work orders')} routed to it. Recall or reassign that work in the affected requests first, then delete the department.`;
}

export function deleteQuestion(name: string, entries: number): string {
  const inventory =
    entries > 0
      ? ` Its ${entries} records-inventory ${nounFor(entries, 'entry', 'entries')} will be removed too.`
      : '';
  return `Delete "${name}"?${inventory} This can't be undone.`;
}

/** An inventory entry as one line: name · system · retention · [keywords]. */
export function inventoryLine(entry: {
  name: string;
  system: string | null;
  retention: string | null;
  keywords: readonly string[];
}): string {
  let line = entry.name;
  if (entry.system) line += ` · ${entry.system}`;
  if (entry.retention) line += ` · ${entry.retention}`;
  if (entry.keywords.length > 0) line += ` · [${entry.keywords.join(', ')}]`;
  return line;
}

/** The keyword list after typing `typed`: trimmed, lowercased, ignored when empty or present. */
export function addKeyword(keywords: readonly string[], typed: string): string[] {
  const word = typed.trim().toLowerCase();
  return word === '' || keywords.includes(word) ? [...keywords] : [...keywords, word];
}
