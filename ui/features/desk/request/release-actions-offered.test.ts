import { describe, expect, it } from 'vitest';
import { packageActions, type PackageAction } from './release-rows';

const ALL = { release: true, revoke: true };

describe('what a package offers on the request page', () => {
  it.each<[string, boolean | undefined, PackageAction[]]>([
    ['assembled', false, ['send', 'mark-sent', 'revoke']],
    ['sent', false, ['send', 'download', 'publish', 'revoke']],
    ['downloaded', true, ['send', 'download', 'unpublish', 'revoke']],
    ['revoked', true, []],
  ])('%s (published %s)', (status, publishedToLibrary, expected) => {
    expect(packageActions({ id: 'p', status, publishedToLibrary }, ALL)).toEqual(expected);
  });

  it('gives each right only its own actions', () => {
    const pkg = { id: 'p', status: 'sent' };
    expect(packageActions(pkg, { release: false, revoke: true })).toEqual(['revoke']);
    expect(packageActions(pkg, { release: true, revoke: false })).not.toContain('revoke');
    expect(packageActions(pkg, { release: false, revoke: false })).toEqual([]);
  });
});
