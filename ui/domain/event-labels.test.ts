import { describe, expect, it } from 'vitest';
import { actorLabel, eventTypeLabel } from './event-labels';

describe('eventTypeLabel', () => {
  it.each([
    ['file.uploaded', 'File added'],
    ['appeal-received', 'Appeal received'],
    ['file.redaction_opened', 'Redaction opened'],
    ['operator.view-as.consent-granted', 'Support access granted'],
    ['custom.thing_DONE', 'Custom thing done'],
    ['request..re--opened', 'Request re opened'],
    ['SINGLE', 'Single'],
    ['toString', 'Tostring'],
  ])('%s → %s', (type, label) => {
    expect(eventTypeLabel(type)).toBe(label);
  });
});

describe('actorLabel', () => {
  const members = new Map([
    ['jdoe', { displayName: 'Jane Doe', email: 'jane@town.gov' }],
    ['nomail', { displayName: 'No Mail', email: null }],
    ['noname', { displayName: '', email: 'x@town.gov' }],
    ['empty', {}],
  ]);

  it.each([
    ['system', 'System'],
    ['unknown', 'Unknown'],
    ['', 'Unknown'],
    [null, 'Unknown'],
    [undefined, 'Unknown'],
    ['requester', 'Requester'],
    ['iam:role/intake-worker', 'Automated'],
    ['api-key:da2-xyz', 'Public (anonymous)'],
    ['operator-view-as:jdoe', 'Jane Doe · jane@town.gov (support, view-as)'],
    ['operator-view-as:ghost', 'Support operator (view-as)'],
    ['user:jdoe', 'Jane Doe · jane@town.gov'],
    ['jdoe', 'Jane Doe · jane@town.gov'],
    ['user:nomail', 'No Mail'],
    ['noname', 'x@town.gov'],
    ['user:empty', 'empty'],
    ['user:ghost', 'ghost'],
    ['ghost', 'ghost'],
  ])('%s → %s', (actor, label) => {
    expect(actorLabel(actor, members)).toBe(label);
  });

  it('accepts members as a plain record', () => {
    expect(actorLabel('user:jdoe', { jdoe: { displayName: 'Jane Doe' } })).toBe('Jane Doe');
    expect(actorLabel('constructor', {})).toBe('constructor');
  });
});
