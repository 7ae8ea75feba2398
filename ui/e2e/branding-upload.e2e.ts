// Branding images end to end: an administrator uploads a PNG as the letterhead logo and as the
// portal logo, saves both settings, and an anonymous visitor sees the logo on the agency's
// public portal. The agency is made for this file alone.
import { crc32, deflateSync } from 'node:zlib';
import { afterAll, beforeAll, describe, expect, inject, it, onTestFailed } from 'vitest';
import type { Browser, Locator, Page } from 'playwright-core';
import { expectAccessible } from './support/accessibility';
import { apiSignIn, graphql } from './support/backend-api';
import { launchBrowser } from './support/browser';
import { addMember, addTenant } from './support/cli';
import { keepScreenshot } from './support/screenshots';
import { submitSignIn } from './support/sign-in';

const PASSWORD = 'Oakhollow-E2e-2026';
const AGENCY = 'Village of Oakhollow';

/** A real PNG (solid colour, `size` pixels square) that a browser decodes. */
function solidPng(size: number, rgb: [number, number, number]): Buffer {
  const chunk = (type: string, data: Buffer) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bits per channel
  header[9] = 2; // truecolour
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array(size).fill(rgb).flat())]);
  const pixels = Buffer.concat(Array.from({ length: size }, () => row));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(pixels)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

/** Waits until the picture has loaded and answers its drawn width (0 when it failed). */
async function loadedWidth(image: Locator): Promise<number> {
  await image.waitFor();
  await expect
    .poll(() => image.evaluate((img: HTMLImageElement) => img.complete), { timeout: 15_000 })
    .toBe(true);
  return image.evaluate((img: HTMLImageElement) => img.naturalWidth);
}

describe('branding images', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  const baseUrl = inject('baseUrl');
  const dataDir = inject('dataDir');
  const tag = `${Date.now().toString(36)}${Math.floor(Math.random() * 1e4)}`;
  const slug = `oakhollow-${tag}`;
  const adminEmail = `admin.${tag}@oakhollow.example`;

  beforeAll(async () => {
    const tenantId = addTenant(dataDir, AGENCY, slug);
    addMember(dataDir, tenantId, adminEmail, ['tenant-admin'], PASSWORD);
    ({ browser, close } = await launchBrowser());
  });
  afterAll(async () => {
    await close?.();
  });

  async function brandingTab(): Promise<Page> {
    const page = await (await browser.newContext()).newPage();
    onTestFailed(() => keepScreenshot(page, 'branding-failed'));
    await submitSignIn(page, baseUrl, adminEmail, PASSWORD);
    await page.locator('#main-content').waitFor({ timeout: 30_000 });
    await page.goto(`${baseUrl}/admin`);
    await page.getByRole('heading', { name: 'Administration' }).waitFor();
    await page.getByRole('tab', { name: 'Letterhead & portal' }).click();
    return page;
  }

  it('a PNG uploaded as letterhead and portal logo is saved and shows on the public portal', async () => {
    const page = await brandingTab();
    const seal = solidPng(48, [154, 123, 45]);

    await page.getByLabel('Upload letterhead logo').setInputFiles({
      name: 'seal.png',
      mimeType: 'image/png',
      buffer: seal,
    });
    await page.getByText('Logo uploaded — click Save to apply it to the letterhead.').waitFor();
    expect(await loadedWidth(page.getByRole('img', { name: 'Current letterhead logo' }))).toBe(48);
    await page
      .getByRole('region', { name: 'Letterhead' })
      .getByRole('button', { name: 'Save (unsaved changes)' })
      .click();
    await page.getByText('Letterhead saved.').waitFor();

    await page.getByLabel('Agency name (portal heading)').fill(AGENCY);
    await page.getByLabel('Upload portal logo').setInputFiles({
      name: 'seal.png',
      mimeType: 'image/png',
      buffer: seal,
    });
    await page.getByText('Portal logo uploaded — click Save to apply it to the portal.').waitFor();
    expect(await loadedWidth(page.getByRole('img', { name: 'Current portal logo' }))).toBe(48);
    await expectAccessible(page, 'letterhead and portal with uploaded logos');
    await keepScreenshot(page, 'branding-uploaded');
    await page
      .getByRole('region', { name: 'Public portal' })
      .getByRole('button', { name: 'Save (unsaved changes)' })
      .click();
    await page.getByText('Public portal saved.').waitFor();

    // What the agency's record now holds: references to images this server serves.
    const admin = await apiSignIn(baseUrl, adminEmail, PASSWORD);
    const tenant = (
      await graphql<{
        listTenants: { items: { letterheadLogoJson: string; portalBrandingJson: string }[] };
      }>(admin, 'query { listTenants { items { letterheadLogoJson portalBrandingJson } } }')
    ).listTenants.items[0]!;
    const logo = JSON.parse(tenant.letterheadLogoJson) as Record<string, unknown>;
    expect(logo).toMatchObject({ contentType: 'image/png', size: seal.length });
    expect(String(logo.url)).toMatch(new RegExp(`^${baseUrl}/branding/[^/]+/letterhead-logo/`));
    const portalLogo = String(JSON.parse(tenant.portalBrandingJson).logoUrl);
    expect(portalLogo).toMatch(new RegExp(`^${baseUrl}/branding/[^/]+/portal-logo/`));
    const served = await fetch(portalLogo);
    expect(served.status).toBe(200);
    expect(served.headers.get('content-type')).toBe('image/png');
    expect(served.headers.get('x-content-type-options')).toBe('nosniff');
    expect(Buffer.from(await served.arrayBuffer()).equals(seal)).toBe(true);

    // An anonymous visitor: the portal's masthead shows the logo with the agency's name.
    const visitor = await (await browser.newContext()).newPage();
    onTestFailed(() => keepScreenshot(visitor, 'branding-portal-failed'));
    await visitor.goto(`${baseUrl}/p/${slug}`);
    const masthead = visitor.getByRole('img', { name: `${AGENCY} logo` });
    expect(await loadedWidth(masthead)).toBe(48);
    expect(await masthead.getAttribute('src')).toBe(portalLogo);
    await expectAccessible(visitor, 'portal with the uploaded logo');
    await keepScreenshot(visitor, 'branding-portal');
  });

  it('a file that is not an allowed image is refused and the saved logo stays', async () => {
    const page = await brandingTab();
    const current = page.getByRole('img', { name: 'Current portal logo' });
    const before = await current.getAttribute('src');
    expect(before).toMatch(/\/branding\//);
    await page.getByLabel('Upload portal logo').setInputFiles({
      name: 'logo.bmp',
      mimeType: 'image/bmp',
      buffer: Buffer.from('BM not really'),
    });
    await page.getByText('unsupported image type (PNG, JPEG, WebP, GIF, or SVG only)').waitFor();
    expect(await current.getAttribute('src')).toBe(before);
    expect(
      await page
        .getByRole('region', { name: 'Public portal' })
        .getByRole('button', { name: 'Save (unsaved changes)' })
        .count(),
    ).toBe(0);
  });
});
