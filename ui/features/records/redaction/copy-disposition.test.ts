import { describe, expect, it } from 'vitest';
import { buildDisposition } from './copy-disposition';
import type { MetadataSurface } from '../metadata/metadata-types';

const entry = {
  pageIndex: 0,
  x: 1,
  y: 2,
  width: 3,
  height: 4,
  exemptionId: 'e1',
  citation: '§87(2)(b)',
};
const gpsPicture: MetadataSurface = {
  kind: 'image',
  fields: [
    {
      id: 'image-gps:GPSLatitude:0',
      group: 'image-gps',
      label: 'GPSLatitude',
      value: '40',
      risk: 'gps',
      forcedStrip: true,
    },
  ],
  hasGps: true,
  hasHidden: false,
};

describe('copy disposition', () => {
  it.each([
    [
      'pdf without a readable surface',
      { kind: 'pdf', surface: null, redactedPages: 2 },
      {
        v: 2,
        kind: 'pdf',
        method: 'pdf-rebuild-image',
        hadGps: false,
        decisions: [],
        redactedPages: 2,
      },
    ],
    [
      'picture with GPS',
      { kind: 'image', surface: gpsPicture },
      {
        v: 2,
        kind: 'image',
        method: 'image-rebuild-png',
        hadGps: true,
        decisions: [expect.objectContaining({ action: 'strip', forced: true, risk: 'gps' })],
      },
    ],
    [
      'e-mail',
      { kind: 'email', surface: null },
      {
        v: 1,
        method: 'email-body-rebuild-png',
        textLayerRemoved: true,
        bodySourceType: 'text/plain',
      },
    ],
    [
      'office',
      { kind: 'office', surface: null, officeKind: 'xlsx' },
      {
        v: 1,
        method: 'office-body-rebuild-png',
        officeKind: 'xlsx',
        contentRemovalVerifiedByProduct: true,
      },
    ],
  ] as const)('%s', (_what, input, expected) => {
    const d = buildDisposition({
      decisions: {},
      redactedPixels: 12,
      redactions: [entry],
      ...input,
    });
    expect(d).toMatchObject({ ...expected, redactedPixels: 12, redactions: [entry] });
  });
});
