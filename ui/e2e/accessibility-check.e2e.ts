// The shared accessibility check itself: every WCAG A/AA rule is on (including the label-in-name
// rule), and anything serious fails the test file that runs it.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { expectAccessible, seriousAxeFindings } from './support/accessibility';
import { launchBrowser } from './support/browser';

const page = (body: string) => `<!doctype html><html lang="en"><head><title>Check</title>
<style>.visually-hidden{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);white-space:nowrap}</style>
</head><body><main><h1>Check</h1>${body}</main></body></html>`;

const cases: { what: string; body: string; rules: string[] }[] = [
  {
    what: 'a name that does not start with the visible word',
    body: '<button aria-label="Dismiss the quick guide">Skip</button>',
    rules: ['label-content-name-mismatch'],
  },
  {
    what: 'a name that starts with the visible word',
    body: '<button>Skip<span class="visually-hidden"> — dismiss the quick guide</span></button>',
    rules: [],
  },
  {
    what: 'a tile named from its words and a hidden hint',
    body: '<button aria-pressed="false"><span>Overdue</span> <span>13 items</span> <span class="visually-hidden">— filter the list</span></button>',
    rules: [],
  },
  {
    what: 'an image without a text alternative',
    body: '<img src="data:image/gif;base64,R0lGODlhAQABAAAAACw=">',
    rules: ['image-alt'],
  },
  {
    what: 'faint text',
    body: '<p style="color:#bbb;background:#fff">Due soon</p>',
    rules: ['color-contrast'],
  },
  { what: 'an input without a label', body: '<input type="text">', rules: ['label'] },
];

describe('the accessibility check', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;

  beforeAll(async () => {
    ({ browser, close } = await launchBrowser());
  });
  afterAll(async () => {
    await close?.();
  });

  it.each(cases)('finds $rules in $what', async ({ body, rules }) => {
    const tab = await browser.newPage();
    await tab.setContent(page(body));
    expect((await seriousAxeFindings(tab)).map((f) => f.id)).toEqual(rules);
    await tab.close();
  });

  it('fails with the screen, the rule and the element', async () => {
    const tab = await browser.newPage();
    await tab.setContent(page('<button aria-label="Filter the list">Overdue 13 items</button>'));
    await expect(expectAccessible(tab, 'the fixture')).rejects.toThrow(
      /the fixture[\s\S]*label-content-name-mismatch[\s\S]*button/,
    );
    await tab.close();
  });
});
