/**
 * Accessibility checks shared by every end-to-end spec: axe-core with the WCAG 2.0 and 2.1
 * level A and AA rule sets, nothing switched off, and a failure on any serious or critical
 * finding.
 */
import { createRequire } from 'node:module';
import type { Page } from 'playwright-core';

/** The axe-core tags of the WCAG 2.0 and 2.1 level A and AA rules. */
export const WCAG_A_AA_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] as const;

export interface AxeFinding {
  id: string;
  impact: string;
  help: string;
  targets: string[];
}

const axeSource = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

interface AxeWindow {
  axe?: {
    run(
      context: unknown,
      options: unknown,
    ): Promise<{
      violations: {
        id: string;
        help: string;
        impact?: string | null;
        nodes: { target: unknown[] }[];
      }[];
    }>;
  };
}

/** Runs axe-core over the whole page and answers its serious and critical findings. */
export async function seriousAxeFindings(page: Page): Promise<AxeFinding[]> {
  if (!(await page.evaluate(() => Boolean((window as AxeWindow).axe))))
    await page.addScriptTag({ path: axeSource });
  const violations = await page.evaluate(
    async (tags) => {
      const axe = (window as AxeWindow).axe;
      if (!axe) throw new Error('axe-core did not load');
      const result = await axe.run(document, {
        runOnly: { type: 'tag', values: tags },
        resultTypes: ['violations'],
      });
      return result.violations.map((v) => ({
        id: v.id,
        impact: v.impact ?? '',
        help: v.help,
        targets: v.nodes.map((n) => n.target.map(String).join(' ')),
      }));
    },
    [...WCAG_A_AA_TAGS],
  );
  return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
}

/** Fails, naming the screen and every finding, when axe-core finds anything serious or critical. */
export async function expectAccessible(page: Page, screen: string): Promise<void> {
  const findings = await seriousAxeFindings(page);
  if (findings.length === 0) return;
  const lines = findings.map(
    (f) => `  ${f.impact} ${f.id}: ${f.help}\n    ${f.targets.join('\n    ')}`,
  );
  throw new Error(`accessibility findings on ${screen} (${page.url()}):\n${lines.join('\n')}`);
}
