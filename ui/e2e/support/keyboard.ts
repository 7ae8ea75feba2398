/**
 * Moving through a page the way a keyboard user does: Tab and Shift+Tab until the focus
 * lands on the wanted control. Reading where the focus is does not touch the page.
 */
import type { Page } from 'playwright-core';

export interface Focused {
  tag: string;
  /** The control's label: aria-label, else its label elements' text, else its own text. */
  name: string;
  text: string;
}

export async function focused(page: Page): Promise<Focused | null> {
  return page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    if (!el || el === document.body) return null;
    const labels =
      'labels' in el
        ? [...((el as HTMLInputElement).labels ?? [])].map((l) => l.textContent ?? '')
        : [];
    const name =
      el.getAttribute('aria-label') ??
      (labels.length > 0 ? labels.join(' ') : (el.textContent ?? ''));
    return {
      tag: el.tagName.toLowerCase(),
      name: name.replace(/\s+/g, ' ').trim(),
      text: (el.textContent ?? '').replace(/\s+/g, ' ').trim(),
    };
  });
}

/**
 * Presses Tab (or Shift+Tab) until `wanted` holds for the focused element; fails after
 * `limit` presses, naming what it passed, so a control taken out of the tab order shows.
 */
export async function tabTo(
  page: Page,
  wanted: (f: Focused) => boolean,
  options: { backwards?: boolean; limit?: number } = {},
): Promise<Focused> {
  const passed: string[] = [];
  for (let i = 0; i < (options.limit ?? 150); i += 1) {
    await page.keyboard.press(options.backwards ? 'Shift+Tab' : 'Tab');
    const now = await focused(page);
    if (now && wanted(now)) return now;
    passed.push(now ? `${now.tag} "${now.name.slice(0, 40)}"` : '(page)');
  }
  throw new Error(`focus never reached the wanted control; passed ${passed.slice(-15).join(', ')}`);
}

/** A matcher for a control whose label starts with `label` (the label may add a required mark). */
export const labelled = (label: string) => (f: Focused) => f.name.startsWith(label);
/** A matcher for a button or link reading exactly `text`. */
export const reading = (text: string) => (f: Focused) => f.text === text || f.name === text;
