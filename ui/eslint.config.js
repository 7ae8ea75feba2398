import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import layers from './lint/import-layers.js';

export default tseslint.config(
  { ignores: ['dist', 'node_modules', 'static'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      '@typescript-eslint/no-explicit-any': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
    },
  },
  {
    // Imports run app → features → shared → domain, and features stay apart.
    files: [
      'app/**/*.{ts,tsx}',
      'features/**/*.{ts,tsx}',
      'shared/**/*.{ts,tsx}',
      'domain/**/*.ts',
    ],
    plugins: { layers },
    rules: { 'layers/import-layers': 'error' },
  },
  {
    // The domain layer stays pure: no React, no network, no storage.
    files: ['domain/**/*.ts'],
    ignores: ['domain/**/*.test.ts'],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          paths: ['react', 'react-dom', 'aws-amplify'],
          patterns: ['aws-amplify/*', '@aws-amplify/*'],
        },
      ],
      'no-restricted-globals': [
        'error',
        'fetch',
        'localStorage',
        'sessionStorage',
        'window',
        'document',
      ],
    },
  },
);
